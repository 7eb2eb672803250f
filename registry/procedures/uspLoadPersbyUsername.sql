-- The person behind a login: PersId and the IRB protocol the session works for.
CREATE PROCEDURE uspLoadPersbyUsername @name varchar(50)
AS
SELECT PersId, Irb, Username, Firstname, Lastname, Email, Lab
FROM Persons
WHERE Username = @name
