/* Reference data loaded into a new database: the 48 withholding types of the
   summary table and the kinds of amounts of Annexe VII.
   Fiscal codes, reserved zones, their "spaces" flags and the page and order on
   the printed declaration are editable defaults: check them against the year's
   filing instructions of the tax administration before filing.
   Reserved zone: the rate times 100 on 5 digits, written as spaces when the
   line has no single legal rate. Line 3 (solidarity contribution) has no base. */

INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (1, 0, 'Traitements, salaires, pensions et rentes viagères : retenue selon le régime commun (barème de l''impôt sur le revenu)', '001', NULL, '00000', NULL, 'N', 'O', 1, 1, 1, 1,
  'Traitements, salaires, pensions et rentes viagères : retenue selon le régime commun (barème de l''impôt sur le revenu)', 'Barème');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (2, 20, 'Traitements, salaires, rémunérations, primes et autres avantages payés aux étrangers : retenue au taux de 20 %', '002', NULL, '02000', NULL, 'N', 'N', 2, 1, 1, 2,
  'Traitements, salaires, rémunérations, primes et autres avantages payés aux étrangers : retenue au taux de 20 %', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (3, 0, 'Contribution sociale de solidarité due sur les traitements, salaires, rémunérations et indemnités', '003', NULL, '00000', NULL, 'O', 'O', 3, 1, 1, 3,
  'Contribution sociale de solidarité due sur les traitements, salaires, rémunérations et indemnités', 'Barème');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (4, 10, 'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes physiques résidentes', '004', NULL, '01000', NULL, 'N', 'N', 4, 2, 1, 4,
  'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes physiques résidentes', '10%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (5, 10, 'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes morales résidentes', '005', NULL, '01000', NULL, 'N', 'N', 5, 2, 1, 5,
  'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes morales résidentes', '10%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (6, 15, 'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes physiques non résidentes et non établies en Tunisie', '006', NULL, '01500', NULL, 'N', 'N', 6, 4, 1, 6,
  'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes physiques non résidentes et non établies en Tunisie', '15%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (7, 15, 'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes morales non résidentes et non établies en Tunisie', '007', NULL, '01500', NULL, 'N', 'N', 7, 4, 1, 7,
  'Honoraires, commissions, courtages, loyers et rémunérations au titre des activités non commerciales servis à des personnes morales non résidentes et non établies en Tunisie', '15%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (8, 10, 'Honoraires servis aux personnes non soumises à l''impôt selon le régime réel', '008', NULL, '01000', NULL, 'N', 'N', 8, 2, 1, 8,
  'Honoraires servis aux personnes non soumises à l''impôt selon le régime réel', '10%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (9, 3, 'Honoraires servis aux sociétés et aux personnes physiques soumises à l''impôt selon le régime réel', '009', NULL, '00300', NULL, 'N', 'N', 9, 2, 1, 9,
  'Honoraires servis aux sociétés et aux personnes physiques soumises à l''impôt selon le régime réel', '3%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (10, 3, 'Rémunérations servies aux artistes et aux créateurs', '010', NULL, '00300', NULL, 'N', 'N', 10, 2, 1, 10,
  'Rémunérations servies aux artistes et aux créateurs', '3%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (11, 3, 'Loyers des hôtels payés aux sociétés et aux personnes physiques soumises au régime réel', '011', NULL, '00300', NULL, 'N', 'N', 11, 2, 1, 11,
  'Loyers des hôtels payés aux sociétés et aux personnes physiques soumises au régime réel', '3%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (12, 0, 'Rémunérations payées en contrepartie de la performance dans la prestation de services pour le compte d''autrui (résidents)', '012', NULL, '00000', NULL, 'N', 'O', 12, 2, 1, 12,
  'Rémunérations payées en contrepartie de la performance dans la prestation de services pour le compte d''autrui (résidents)', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (13, 20, 'Intérêts des comptes spéciaux d''épargne ouverts auprès des banques et de la CENT', '013', NULL, '02000', NULL, 'N', 'N', 13, 3, 1, 13,
  'Intérêts des comptes spéciaux d''épargne ouverts auprès des banques et de la CENT', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (14, 20, 'Intérêts des autres capitaux mobiliers servis à des personnes physiques', '014', NULL, '02000', NULL, 'N', 'N', 14, 3, 1, 14,
  'Intérêts des autres capitaux mobiliers servis à des personnes physiques', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (15, 20, 'Intérêts des autres capitaux mobiliers servis à des personnes morales', '015', NULL, '02000', NULL, 'N', 'N', 15, 3, 1, 15,
  'Intérêts des autres capitaux mobiliers servis à des personnes morales', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (16, 20, 'Intérêts des capitaux mobiliers servis à des personnes physiques non résidentes', '016', NULL, '02000', NULL, 'N', 'N', 16, 3, 1, 16,
  'Intérêts des capitaux mobiliers servis à des personnes physiques non résidentes', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (17, 20, 'Intérêts des capitaux mobiliers servis à des personnes morales non résidentes', '017', NULL, '02000', NULL, 'N', 'N', 17, 3, 2, 1,
  'Intérêts des capitaux mobiliers servis à des personnes morales non résidentes', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (18, 10, 'Revenus des actions et parts sociales (dividendes) servis à des personnes physiques résidentes', '018', NULL, '01000', NULL, 'N', 'N', 18, 2, 2, 2,
  'Revenus des actions et parts sociales (dividendes) servis à des personnes physiques résidentes', '10%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (19, 10, 'Revenus des actions et parts sociales (dividendes) servis à des personnes non résidentes', '019', NULL, '01000', NULL, 'N', 'N', 19, 4, 2, 3,
  'Revenus des actions et parts sociales (dividendes) servis à des personnes non résidentes', '10%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (20, 20, 'Jetons de présence, rémunérations et primes attribués aux membres des conseils, des directoires et des comités des sociétés : personnes physiques', '020', NULL, '02000', NULL, 'N', 'N', 20, 2, 2, 4,
  'Jetons de présence, rémunérations et primes attribués aux membres des conseils, des directoires et des comités des sociétés : personnes physiques', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (21, 20, 'Jetons de présence, rémunérations et primes attribués aux membres des conseils, des directoires et des comités des sociétés : personnes morales', '021', NULL, '02000', NULL, 'N', 'N', 21, 2, 2, 5,
  'Jetons de présence, rémunérations et primes attribués aux membres des conseils, des directoires et des comités des sociétés : personnes morales', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (22, 20, 'Revenus de valeurs mobilières, y compris jetons de présence, rémunérations et primes des membres des conseils, servis à des personnes physiques non résidentes', '022', NULL, '02000', NULL, 'N', 'N', 22, 4, 2, 6,
  'Revenus de valeurs mobilières, y compris jetons de présence, rémunérations et primes des membres des conseils, servis à des personnes physiques non résidentes', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (23, 20, 'Revenus de valeurs mobilières, y compris jetons de présence, rémunérations et primes des membres des conseils, servis à des personnes morales non résidentes', '023', NULL, '02000', NULL, 'N', 'N', 23, 4, 2, 7,
  'Revenus de valeurs mobilières, y compris jetons de présence, rémunérations et primes des membres des conseils, servis à des personnes morales non résidentes', '20%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (24, 0, 'Rémunérations payées aux salariés et aux non-salariés en contrepartie d''un travail occasionnel ou accidentel en dehors de leur activité principale', '024', NULL, '00000', NULL, 'N', 'O', 24, 2, 2, 8,
  'Rémunérations payées aux salariés et aux non-salariés en contrepartie d''un travail occasionnel ou accidentel en dehors de leur activité principale', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (25, 10, 'Intérêts des prêts payés aux établissements bancaires non établis en Tunisie', '025', NULL, '01000', NULL, 'N', 'N', 25, 3, 2, 9,
  'Intérêts des prêts payés aux établissements bancaires non établis en Tunisie', '10%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (26, 2.5, 'Plus-value immobilière : prix de l''immeuble déclaré dans l''acte (cédants résidents)', '026', NULL, '00250', NULL, 'N', 'N', 26, 2, 2, 10,
  'Plus-value immobilière : prix de l''immeuble déclaré dans l''acte (cédants résidents)', '2,5%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (27, 0, 'Plus-value immobilière réalisée par des personnes physiques non résidentes', '027', NULL, '00000', NULL, 'N', 'O', 27, 4, 2, 11,
  'Plus-value immobilière réalisée par des personnes physiques non résidentes', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (28, 0, 'Plus-value immobilière réalisée par des personnes morales non résidentes', '028', NULL, '00000', NULL, 'N', 'O', 28, 4, 2, 12,
  'Plus-value immobilière réalisée par des personnes morales non résidentes', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (29, 1, 'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des entreprises soumises à l''impôt sur les sociétés au taux de 15 %', '029', NULL, '00100', NULL, 'N', 'N', 29, 5, 2, 13,
  'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des entreprises soumises à l''impôt sur les sociétés au taux de 15 %', '1%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (30, 0.5, 'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des entreprises soumises à l''impôt sur les sociétés au taux de 10 %', '030', NULL, '00050', NULL, 'N', 'N', 30, 5, 2, 14,
  'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des entreprises soumises à l''impôt sur les sociétés au taux de 10 %', '0,5%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (31, 0.5, 'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des entreprises individuelles bénéficiant de la déduction des deux tiers', '031', NULL, '00050', NULL, 'N', 'N', 31, 5, 2, 15,
  'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des entreprises individuelles bénéficiant de la déduction des deux tiers', '0,5%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (32, 1.5, 'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des autres entreprises', '032', NULL, '00150', NULL, 'N', 'N', 32, 5, 2, 16,
  'Acquisitions de marchandises, matériels, équipements et services égales ou supérieures à 1000 D TTC auprès des autres entreprises', '1,5%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (33, 25, 'Retenue au titre de la TVA sur les montants égaux ou supérieurs à 1000 D TTC payés par l''État, les collectivités locales, les entreprises et établissements publics', '033', NULL, '02500', NULL, 'N', 'N', 33, 2, 3, 1,
  'Retenue au titre de la TVA sur les montants égaux ou supérieurs à 1000 D TTC payés par l''État, les collectivités locales, les entreprises et établissements publics', '25%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (34, 100, 'Retenue au titre de la TVA (100 %) sur les montants servis pour des opérations réalisées avec des personnes n''ayant pas d''établissement en Tunisie', '034', NULL, '10000', NULL, 'N', 'N', 34, 4, 3, 2,
  'Retenue au titre de la TVA (100 %) sur les montants servis pour des opérations réalisées avec des personnes n''ayant pas d''établissement en Tunisie', '100%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (35, 5, 'Rémunérations servies aux non-résidents au titre de travaux de construction, de montage ou de surveillance d''une durée ne dépassant pas six mois', '035', NULL, '00500', NULL, 'N', 'N', 35, 4, 3, 3,
  'Rémunérations servies aux non-résidents au titre de travaux de construction, de montage ou de surveillance d''une durée ne dépassant pas six mois', '5%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (36, 25, 'Montants servis aux non-résidents établis en Tunisie ne déposant pas la déclaration d''existence : personnes résidentes d''un territoire à régime fiscal privilégié', '036', NULL, '02500', NULL, 'N', 'N', 36, 4, 3, 4,
  'Montants servis aux non-résidents établis en Tunisie ne déposant pas la déclaration d''existence : personnes résidentes d''un territoire à régime fiscal privilégié', '25%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (37, 15, 'Montants servis aux non-résidents établis en Tunisie ne déposant pas la déclaration d''existence : autres établissements stables', '037', NULL, '01500', NULL, 'N', 'N', 37, 4, 3, 5,
  'Montants servis aux non-résidents établis en Tunisie ne déposant pas la déclaration d''existence : autres établissements stables', '15%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (38, 1, 'Avance sur les ventes des entreprises industrielles et de commerce de gros aux personnes physiques soumises à l''impôt sur le revenu selon le régime forfaitaire', '038', NULL, '00100', NULL, 'N', 'N', 38, 6, 3, 6,
  'Avance sur les ventes des entreprises industrielles et de commerce de gros aux personnes physiques soumises à l''impôt sur le revenu selon le régime forfaitaire', '1%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (39, 0, 'Avances dues sur les ventes des fabricants et embouteilleurs de vin, de bière et de boissons alcoolisées', '039', NULL, '00000', NULL, 'N', 'O', 39, 6, 3, 7,
  'Avances dues sur les ventes des fabricants et embouteilleurs de vin, de bière et de boissons alcoolisées', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (40, 0, 'Plus-value de cession des actions, des parts sociales ou des parts de fonds réalisée par des personnes physiques non résidentes', '040', NULL, '00000', NULL, 'N', 'O', 40, 4, 3, 8,
  'Plus-value de cession des actions, des parts sociales ou des parts de fonds réalisée par des personnes physiques non résidentes', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (41, 0, 'Plus-value de cession des actions, des parts sociales ou des parts de fonds réalisée par des personnes morales non résidentes', '041', NULL, '00000', NULL, 'N', 'O', 41, 4, 3, 9,
  'Plus-value de cession des actions, des parts sociales ou des parts de fonds réalisée par des personnes morales non résidentes', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (42, 0, 'Autres revenus et rémunérations de performance dans la prestation de services servis à des personnes physiques non résidentes', '042', NULL, '00000', NULL, 'N', 'O', 42, 4, 3, 10,
  'Autres revenus et rémunérations de performance dans la prestation de services servis à des personnes physiques non résidentes', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (43, 0, 'Autres revenus et rémunérations de performance dans la prestation de services servis à des personnes morales non résidentes', '043', NULL, '00000', NULL, 'N', 'O', 43, 4, 3, 11,
  'Autres revenus et rémunérations de performance dans la prestation de services servis à des personnes morales non résidentes', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (44, 25, 'Rémunérations ou revenus servis à des personnes résidentes ou établies dans un État ou territoire dont le régime fiscal est privilégié', '044', NULL, '02500', NULL, 'N', 'N', 44, 4, 3, 12,
  'Rémunérations ou revenus servis à des personnes résidentes ou établies dans un État ou territoire dont le régime fiscal est privilégié', '25%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (45, 0, 'Commissions des distributeurs des opérateurs téléphoniques : personnes physiques', '045', NULL, '00000', NULL, 'N', 'O', 45, 2, 3, 13,
  'Commissions des distributeurs des opérateurs téléphoniques : personnes physiques', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (46, 0, 'Commissions des distributeurs des opérateurs téléphoniques : personnes morales', '046', NULL, '00000', NULL, 'N', 'O', 46, 2, 3, 14,
  'Commissions des distributeurs des opérateurs téléphoniques : personnes morales', NULL);
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (47, 25, 'Revenus des jeux de pari, de hasard et de loterie', '047', NULL, '02500', NULL, 'N', 'N', 47, 6, 3, 15,
  'Revenus des jeux de pari, de hasard et de loterie', '25%');
INSERT INTO TYPERETENUE (NUMEROTYPE, TAUX, DESIGNATION, CODEFISCAL, TOTALBASE, ZONERESERVEE, TOTALRETENUE, TOTALBASEESPECE, ZONERESERVEESPACE, NUMEROANNEE_1, ANNEXE, NUMEROPAGE, NUMEROORDRE, LIBELLERETENUE, LIBELLEPROPORTION)
  VALUES (48, 1, 'Ventes des entreprises industrielles et de commerce aux intervenants dans la distribution de biens, produits et services ne dépassant pas 20 000 D par an', '048', NULL, '00100', NULL, 'N', 'N', 48, 6, 3, 16,
  'Ventes des entreprises industrielles et de commerce aux intervenants dans la distribution de biens, produits et services ne dépassant pas 20 000 D par an', '1%');

INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (1, 'Honoraires');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (2, 'Commissions');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (3, 'Courtages');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (4, 'Loyers');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (5, 'Rémunérations au titre des activités non commerciales');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (6, 'Rémunérations en contrepartie de la performance dans la prestation de services');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (7, 'Jetons de présence, rémunérations et primes des membres des conseils, directoires et comités');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (8, 'Intérêts et autres revenus des capitaux mobiliers');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (9, 'Revenus des actions et parts sociales');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (10, 'Plus-value immobilière');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (11, 'Acquisitions de marchandises, matériels, équipements et services');
INSERT INTO TYPERETENUEANNEXEVII (NUMEROTYPE, DESIGNATION) VALUES (12, 'Autres revenus soumis à la retenue à la source');
