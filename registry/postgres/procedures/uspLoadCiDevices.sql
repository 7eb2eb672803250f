-- Implanted devices of one subject, in the order they were implanted.
CREATE FUNCTION core.uspLoadCiDevices("@SubjectId" integer)
RETURNS TABLE (DeviceId integer, Ear text, Device text, Positioner text, surgdate text,
               AgeAtImplant integer, StimDate text, Status text, Surgeon text, Hospital text, XDate text)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = core, tsql AS $$
SELECT d.DeviceId, d.Ear, d.Device,
       CASE d.Positioner WHEN 0 THEN 'Yes' WHEN 1 THEN 'No' ELSE '' END AS Positioner,
       convert('char', d.SurgeryDate, 101) AS surgdate,
       d.AgeAtImplant,
       convert('char', d.StimDate, 101) AS StimDate,
       d.Status, d.Surgeon, d.Hospital,
       convert('char', d.XDate, 101) AS XDate
FROM cidevice d
WHERE d.SubjectId = "@SubjectId"
ORDER BY d.SurgeryDate, d.DeviceId
$$;
