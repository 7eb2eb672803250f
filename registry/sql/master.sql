-- master.sqlite: the logins of the embedded registry. The password is kept only
-- as an Argon2id hash; the connection checks it at every login.
CREATE TABLE logins (
    username TEXT PRIMARY KEY COLLATE NOCASE,
    pwhash TEXT NOT NULL
);
