-- Changes the password of the session's own login, after checking @old against
-- the server's SCRAM-SHA-256 verifier of that login (RFC 5802: the salted
-- password is PBKDF2-HMAC-SHA-256 of the password, the stored key the SHA-256 of
-- its HMAC of "Client Key"). The new password is stored by the server as its
-- own SCRAM verifier. Runs as the registry's owner, which may read the verifiers
-- and change logins. The driver sends the two passwords inside the statement's
-- text, so a refused change must not have the server log that text.
CREATE FUNCTION core.uspSetPassword("@pwd" varchar, "@old" varchar)
RETURNS TABLE (changed integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = core, tsql, public
SET log_min_error_statement = panic AS $$
DECLARE
    verifier text;
    parts text[];
    key bytea := convert_to("@old", 'UTF8');
    u bytea;
    salted bit(256);
    hex text := '';
BEGIN
    SELECT a.rolpassword INTO verifier FROM pg_catalog.pg_authid a WHERE a.rolname = session_user;
    parts := regexp_match(coalesce(verifier, ''), '^SCRAM-SHA-256\$(\d+):([^$]+)\$([^:]+):(.+)$');
    IF parts IS NOT NULL THEN
        u := hmac(decode(parts[2], 'base64') || '\x00000001'::bytea, key, 'sha256');
        salted := ('x' || encode(u, 'hex'))::bit(256);
        FOR i IN 2 .. parts[1]::integer LOOP
            u := hmac(u, key, 'sha256');
            salted := salted # ('x' || encode(u, 'hex'))::bit(256);
        END LOOP;
        FOR i IN 0 .. 7 LOOP
            hex := hex || lpad(to_hex(substring(salted FROM i * 32 + 1 FOR 32)::integer), 8, '0');
        END LOOP;
    END IF;
    IF parts IS NULL OR encode(digest(hmac('Client Key'::bytea, decode(hex, 'hex'), 'sha256'), 'sha256'),
                                 'base64') <> parts[3] THEN
        RAISE EXCEPTION 'Old (current) password incorrect for user. The password was not changed.';
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L', session_user, "@pwd");
    RETURN QUERY SELECT 1;
END $$;
