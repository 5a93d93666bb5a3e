-- The TEJ journal is looked up by certificate: what the platform last received for one
-- reference of a month, and the references it holds that the month no longer has.
CREATE INDEX IX_TEJCERTIFICAT_REFERENCE ON TEJCERTIFICAT (CODESOCIETE, ANNEE, MOIS, REFERENCE);
