/* What the reconciliation and the deadlines read beside the bookkeeping. */

/* The TEJ journal keeps, for each certificate sent, its beneficiary as the file identifies it and
   its totals, so that what the platform holds can be set against the annexes and the daily
   withholdings. */
ALTER TABLE TEJCERTIFICAT ADD TYPEIDENTIFIANT CHAR(1), ADD BENEFICIAIRE VARCHAR(40), ADD NOMBENEFICIAIRE VARCHAR(250),
  ADD MONTANTBRUT DOUBLE PRECISION, ADD MONTANTRETENUE DOUBLE PRECISION;

/* One row per generation of the declaration files: when, where, and the fingerprint of the annex
   rows filed, so that a change made since shows. */
CREATE TABLE DECLARATIONDEPOT (
  CODESOCIETE VARCHAR(12) NOT NULL,
  EXERCICE VARCHAR(4) NOT NULL,
  NUMERODEPOT INTEGER NOT NULL,
  DATEGENERATION DATE,
  DOSSIER VARCHAR(250),
  EMPREINTE VARCHAR(64),
  PRIMARY KEY (CODESOCIETE, EXERCICE, NUMERODEPOT));

/* The legal due dates the deadlines use, editable: day and month of the year after the period. */
CREATE TABLE ECHEANCELEGALE (
  OBLIGATION VARCHAR(20) NOT NULL,
  JOUR SMALLINT NOT NULL,
  MOIS SMALLINT NOT NULL,
  PRIMARY KEY (OBLIGATION));
