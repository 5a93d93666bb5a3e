-- The TEJ journal is looked up by certificate: the lines of some references of a month, and the
-- references it holds that the month no longer has.
CREATE INDEX IX_TEJCERTIFICAT_REFERENCE ON TEJCERTIFICAT (CODESOCIETE, ANNEE, MOIS, REFERENCE);
