/* The legal due day of the declaration as shipped: 28 February of the year after the exercise
   (to check every year, as the other legal values). */
INSERT INTO ECHEANCELEGALE (OBLIGATION, JOUR, MOIS) VALUES ('DECLARATION', 28, 2);
