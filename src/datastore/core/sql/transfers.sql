-- The periods whose daily withholdings were turned into annex rows, one row per creation, so a
-- second creation over the same period is announced before it writes.
CREATE TABLE TRANSFERTANNEXES (
  CODESOCIETE VARCHAR(12) NOT NULL,
  EXERCICE VARCHAR(4) NOT NULL,
  NUMERO INTEGER NOT NULL,
  DATEDU DATE,
  DATEAU DATE,
  DATETRANSFERT DATE,
  NOMBRELIGNES INTEGER,
  PRIMARY KEY (CODESOCIETE, EXERCICE, NUMERO)
);
