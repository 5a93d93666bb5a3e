-- No annex rows: the declaration file alone, seven flags "1".
INSERT INTO SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE, AJOUTERANNEXEVII)
  VALUES ('1234567', 'A', 'M', '000', 'Société Vide', 2023, 'O');
