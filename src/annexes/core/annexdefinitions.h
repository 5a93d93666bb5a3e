#pragma once

// Building blocks shared by the seven annex definitions (annexei.cpp … annexevii.cpp).

#include "annexes/core/annexdescriptor.h"
#include "datastore/core/identifiers.h"

namespace sorel::annexes {

// The descriptions of the seven annexes, built once by allAnnexes().
AnnexDescriptor annexeI();
AnnexDescriptor annexeII();
AnnexDescriptor annexeIII();
AnnexDescriptor annexeIV();
AnnexDescriptor annexeV();
AnnexDescriptor annexeVI();
AnnexDescriptor annexeVII();

// Columns from their schema declarations: "NAME TYPE", e.g. "ADRESSE VARCHAR(120)".
QList<AnnexColumn> parseColumns(const QStringList& declarations);

// Annexes II to VII: the common head of the table (company, exercise, order number and the
// beneficiary's identity) followed by the annex's own columns.
QList<AnnexColumn> beneficiaryColumns(const QStringList& own);
// Their identity texts, padded by the verification and on leaving the field.
QStringList beneficiaryIdentity();
// Their spreadsheet models: columns A to I are the same, the annex's own follow from J.
QStringList beneficiarySpreadsheet(const QStringList& own);
// Starts the descriptor of one of Annexes II to VII: name, table, company column, identity.
AnnexDescriptor beneficiaryAnnex(int number);

// Each column null or new becomes 0.
QList<Default> zeros(const QStringList& columns);

// The entry-window fields every annex of II to VII shows read-only, outside the tab order.
QList<EntryField> readOnlyHeading(bool withType);
inline const QStringList kPersonItems{QStringLiteral("1: Personne Physiqye"),
                                      QStringLiteral("2: Personne Morale")};
inline const QStringList kIdentifierItems = identifiers::kindItems(identifiers::KindWording::Annex);

// Notes shared by the printed listings and cover pages: the codes of the identifier kinds 1 and
// 2, of the kinds 3 and 4, and the members of boards (the "(*)" of Annexes II and IV).
inline const QString kIdentifierCodeNote = QStringLiteral(
    "(1)Code:1- Matricule Fiscal Pour les sociétés et les personnes physiques qui exercent une "
    "activité commerciale ou industrielle ou services ou artisanales ou autres activités non "
    "commerciales\n"
    "            2 - Carte d'identité nationale pour les personnes physiques  n'ayant pas un "
    "matricule fiscal");
inline const QString kForeignCodeNote = QStringLiteral(
    "\n            3 - Carte de Séjour pour les Etrangers\n"
    "            4 - Identifiant des Personnes non Résidents ou non domiciliées en Tunisie s'il "
    "existe");
inline const QString kBoardMembersNote = QStringLiteral(
    "(*) Rémunérations et primes  payées dans le cadre de la législation et des procédures en "
    "vigueur aux membres du conseil, des directoires,\n"
    " des comités des sociétés anonymes et des les sociétés de crédits par action.");

// Entry rules shared by several annexes.
double amountIn(const Row& row, const QString& column);
// target := amount × rate / 100 when the amount and the type's rate (TAUXRETENUE) are positive,
// unless the user typed the target in this visit of the row.
void withholdAtRate(EntryChange& change, const QString& amountColumn, const QString& rateColumn,
                    const QString& target);
// Writes the picked type's rate into TAUXRETENUE; nothing when no type was picked.
void copyTypeRate(EntryChange& change, std::optional<double> rate);

}  // namespace sorel::annexes
