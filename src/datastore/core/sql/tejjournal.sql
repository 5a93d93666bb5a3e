-- The TEJ journal is looked up by certificate: the last line of one reference of a month (the
-- index read from its end, without a sort) and the references it holds that the month no longer
-- has.
CREATE DESCENDING INDEX IX_TEJCERTIFICAT_REFERENCE ON TEJCERTIFICAT (CODESOCIETE, ANNEE, MOIS,
  REFERENCE, NUMERODEPOT);
