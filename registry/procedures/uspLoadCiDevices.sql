-- Implanted devices of one subject, in the order they were implanted.
CREATE PROCEDURE uspLoadCiDevices @SubjectId int
AS
SELECT DeviceId, Ear, Device,
       CASE Positioner WHEN 0 THEN 'Yes' WHEN 1 THEN 'No' ELSE '' END AS Positioner,
       convert('char', SurgeryDate, 101) AS surgdate,
       AgeAtImplant,
       convert('char', StimDate, 101) AS StimDate,
       Status, Surgeon, Hospital,
       convert('char', XDate, 101) AS XDate
FROM cidevice
WHERE SubjectId = @SubjectId
ORDER BY SurgeryDate, DeviceId
