-- Changes the password of the connection's own login (checked against @old).
CREATE PROCEDURE uspSetPassword @pwd varchar(128), @old varchar(128)
AS
SELECT set_login_password(@old, @pwd) AS changed
