-- Records one access to subjects' contact data (a release, an export, a
-- printout, a dataset report or the load of a released dataset) in the audit
-- trail. The login and the time are the registry's own, never the caller's.
-- @SubjectIds lists the subjects' ids separated by commas, in the order the
-- program met them.
CREATE FUNCTION core.uspWriteAudit("@Action" varchar, "@Irb" varchar, "@Dataset" varchar,
                                   "@SubjectIds" varchar)
RETURNS SETOF integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = core, tsql AS $$
BEGIN
    PERFORM core.check_irb("@Irb");
    INSERT INTO AuditTrail (AuditTime, Login, Irb, Action, Dataset, SubjectIds)
    VALUES (getdate(), suser_sname(), "@Irb", "@Action", "@Dataset", "@SubjectIds");
END $$;
