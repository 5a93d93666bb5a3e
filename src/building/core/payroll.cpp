#include "building/core/payroll.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include "annexes/core/annexcommands.h"
#include "annexes/core/annexdescriptor.h"
#include "building/core/annexrowbuilder.h"
#include "datastore/core/activecompany.h"
#include "datastore/core/configuration.h"
#include "datastore/core/error.h"
#include "datastore/core/sql.h"
#include "datastore/core/tdatadeclaration.h"
#include "datastore/core/values.h"

namespace sorel::building {
namespace {

using values::amountText;

// The payroll database, opened for one import and closed after it.
class PayrollConnection {
 public:
  explicit PayrollConnection(const QString& path)
      : name_(QStringLiteral("ipaie-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    const DatabaseLocation where = DatabaseLocation::parse(path);
    if (where.path.isEmpty())
      throw Error(
          QStringLiteral("Aucune base de données de la paie n'est indiquée pour cette "
                         "société (Lien avec la Paie du Personnel)."));
    if (where.embedded() && !QFileInfo::exists(where.path))
      throw Error(
          QStringLiteral("La base de données de la paie « %1 » est introuvable.").arg(path));
    try {
      db_ = connectDatabase(path, name_);
    } catch (const Error& error) {
      throw Error(describeOpenFailure(path, error.message()));
    }
  }
  ~PayrollConnection() {
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  PayrollConnection(const PayrollConnection&) = delete;
  PayrollConnection& operator=(const PayrollConnection&) = delete;

  const QSqlDatabase& db() const { return db_; }

 private:
  static QString describeOpenFailure(const QString& path, const QString& engineText) {
    if (engineText.contains(QLatin1String("on-disk structure"), Qt::CaseInsensitive))
      return QStringLiteral(
                 "La base de données de la paie « %1 » a été écrite par une autre "
                 "version du moteur de base de données : convertissez-la avec les "
                 "outils de sauvegarde et de restauration du moteur (gbak -b avec "
                 "l'ancienne version, puis gbak -c avec celle-ci) et recommencez.")
          .arg(path);
    if (engineText.contains(QLatin1String("not a valid database"), Qt::CaseInsensitive))
      return QStringLiteral(
                 "Le fichier « %1 » n'est pas une base de données de la paie lisible "
                 "(ce n'est pas une base Firebird).")
          .arg(path);
    return QStringLiteral("La base de données de la paie « %1 » ne peut pas être ouverte : %2")
        .arg(path, engineText);
  }

  QString name_;
  QSqlDatabase db_;
};

QSqlQuery payrollQuery(const PayrollConnection& payroll, const QString& path,
                       const QString& statement, const QVariantMap& parameters = {}) {
  try {
    return runQuery(payroll.db(), statement, parameters);
  } catch (const Error& error) {
    throw Error(QStringLiteral("La base de données de la paie « %1 » n'a pas la structure "
                               "attendue (tables PERSONNE, PAIEMENSUELLE et DETAILMENSUEL) : %2")
                    .arg(path, error.message()));
  }
}

// Employee number -> sum of the detail amounts of that label, months declared to the CNSS only.
QHash<QString, double> detailSums(const PayrollConnection& payroll, const QString& path,
                                  const QString& label) {
  QSqlQuery query = payrollQuery(
      payroll, path,
      QStringLiteral("SELECT D.MATRICULE, SUM(D.RETENUE) FROM DETAILMENSUEL D "
                     "JOIN PAIEMENSUELLE M ON M.MATRICULE = D.MATRICULE AND M.MOIS = D.MOIS "
                     "WHERE D.LIBELLE = :libelle AND M.COLONNECNSS > 0 GROUP BY D.MATRICULE"),
      {{QStringLiteral("libelle"), label}});
  QHash<QString, double> sums;
  while (nextRecord(query)) sums.insert(fieldValue(query, 0).toString(), query.value(1).toDouble());
  return sums;
}

QString padded(const QString& text, int width) {
  return text.leftJustified(width, u' ', true);
}

QString familyStatus(const QString& payrollValue) {
  static const QHash<QString, QString> codes{{QStringLiteral("C"), QStringLiteral("1")},
                                             {QStringLiteral("M"), QStringLiteral("2")},
                                             {QStringLiteral("D"), QStringLiteral("3")},
                                             {QStringLiteral("V"), QStringLiteral("4")}};
  return codes.value(payrollValue.trimmed());
}

}  // namespace

int PayrollPreview::months() const {
  int total = 0;
  for (const PayrollEmployee& e : employees) total += e.months;
  return total;
}

double PayrollPreview::totalBase() const {
  double total = 0;
  for (const PayrollEmployee& e : employees) total += e.base;
  return total;
}

double PayrollPreview::totalTax() const {
  double total = 0;
  for (const PayrollEmployee& e : employees) total += e.tax;
  return total;
}

QString payrollPath(const QSqlDatabase& db, const ActiveCompany& company) {
  return scalar(db,
                QStringLiteral("SELECT LIENPAIE FROM SOCIETE WHERE IDENTIFIANT = :identifiant "
                               "AND CLE = :cle AND CATEGORIE = :categorie "
                               "AND ETABSECONDAIRE = :etab"),
                {{QStringLiteral("identifiant"), company.Identifiant},
                 {QStringLiteral("cle"), company.Cle},
                 {QStringLiteral("categorie"), company.Categorie},
                 {QStringLiteral("etab"), company.EtabSecondaire}})
      .toString()
      .trimmed();
}

PayrollPreview readPayroll(const QString& rawPath, const ActiveCompany& company) {
  const QString path = rawPath.trimmed();
  const int exercise = company.Exercice.toInt();
  const QDate firstDay(exercise, 1, 1);
  const QDate lastDay(exercise, 12, 31);
  PayrollPreview preview;
  preview.path = path;
  QStringList refusals;
  {
    const PayrollConnection payroll(path);
    const QHash<QString, double> contributions =
        detailSums(payroll, path, QStringLiteral("Contribution Sociale Solidaire"));
    const QHash<QString, double> covid = detailSums(payroll, path, QStringLiteral("Don Covid 19"));
    QSqlQuery query = payrollQuery(
        payroll, path,
        QStringLiteral(
            "SELECT P.MATRICULE, P.CIN, P.NOMPRENOM, P.ADRESSE, P.ENFANT1, P.ENFANT2, P.ENFANT3, "
            "P.ENFANT4, P.ETATCIVIL, P.FONCTION, P.DATEAMBAUCHE, P.DATESORTIE, "
            "SUM(M.BASEIMPOSABLE), SUM(M.IMPOT), SUM(M.IMPOTSUPP), COUNT(*) "
            "FROM PERSONNE P JOIN PAIEMENSUELLE M ON P.MATRICULE = M.MATRICULE "
            "WHERE M.COLONNECNSS > 0 "
            "GROUP BY P.MATRICULE, P.CIN, P.NOMPRENOM, P.ADRESSE, P.ENFANT1, P.ENFANT2, "
            "P.ENFANT3, P.ENFANT4, P.ETATCIVIL, P.FONCTION, P.DATEAMBAUCHE, P.DATESORTIE "
            "ORDER BY P.MATRICULE"));
    const QSqlRecord record = query.record();
    const auto text = [&](int i) { return fieldValue(query, record, i).toString(); };
    const auto number = [&](int i) {
      return query.value(i).isNull() ? 0.0 : query.value(i).toDouble();
    };
    const annexes::AnnexDescriptor& annex = annexes::annex(1);
    while (nextRecord(query)) {
      PayrollEmployee e;
      e.matricule = text(0);
      e.name = text(2).trimmed();
      e.base = number(12);
      e.tax = number(13);
      e.extraTax = number(14);
      e.months = query.value(15).toInt();
      e.contribution = contributions.value(e.matricule);
      e.covid = covid.value(e.matricule);
      const QDate hired = query.value(10).toDate();
      const QDate left = query.value(11).toDate();
      const QString who = QStringLiteral("L'employé %1 « %2 »").arg(e.matricule.trimmed(), e.name);
      if (hired.isValid() && hired.year() > exercise)
        refusals << QStringLiteral("%1 a été embauché le %2, après l'exercice %3.")
                        .arg(who, values::dateText(hired))
                        .arg(exercise);
      // One who left before the exercise has nothing to declare in it: left out, and said.
      if (left.isValid() && left < firstDay) {
        preview.warnings << QStringLiteral(
                                "%1 est sorti le %2, avant l'exercice %3 : il n'est "
                                "pas repris dans l'Annexe I.")
                                .arg(who, values::dateText(left))
                                .arg(exercise);
        continue;
      }
      if (e.months > 12)
        preview.warnings << QStringLiteral(
                                "%1 compte %2 mois déclarés à la CNSS : la base de la "
                                "paie couvre plusieurs années, toutes comptées.")
                                .arg(who)
                                .arg(e.months);

      Row row = newAnnexRow(annex, company.scope());
      row.insert(QStringLiteral("NUMEROORDRE"), int(preview.rows.size()) + 1);
      row.insert(QStringLiteral("TYPEIDENTIFIANT"), QStringLiteral("2"));
      row.insert(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), padded(text(1), 13));
      row.insert(QStringLiteral("NOMPRENOM"), text(2).left(40));
      const QString job = text(9).trimmed().isEmpty() ? QStringLiteral("xxxxxxxxxxx") : text(9);
      row.insert(QStringLiteral("EMPLOIOCCUPE"), padded(job, 40));
      row.insert(QStringLiteral("ADRESSE"), padded(text(3), 120));
      const QString status = familyStatus(text(8));
      row.insert(QStringLiteral("ETATCIVIL"), status.isEmpty() ? QVariant() : QVariant(status));
      int children = 0;
      for (int i = 4; i <= 7; ++i)
        if (text(i) == QLatin1String("O")) ++children;
      row.insert(QStringLiteral("ENFANT"), children);
      row.insert(QStringLiteral("REVENUIMPOSABLE"), e.base);
      row.insert(QStringLiteral("TOTALREVENU"), e.base);
      row.insert(QStringLiteral("AVANTAGENATURE"), 0.0);
      row.insert(QStringLiteral("REVENUREINVESTI"), 0.0);
      row.insert(QStringLiteral("RETENUES20"), 0.0);
      row.insert(QStringLiteral("RETENUEOPERES"), e.tax);
      row.insert(QStringLiteral("REDEVANCECOMPENSATION"), e.extraTax);
      row.insert(QStringLiteral("RETENUECONJONCTURELLE"), e.contribution);
      row.insert(QStringLiteral("CONTRIBUTIONE2020"), e.covid);
      annexes::applyTo(row, annex.computed);  // the total and the net, by the annex's rule
      const QDate start = hired.isValid() && hired.year() == exercise ? hired : firstDay;
      const QDate end = left.isValid() ? left : lastDay;
      row.insert(QStringLiteral("DATEDEBUT"), QDateTime(start, QTime(0, 0)));
      row.insert(QStringLiteral("DATEFIN"), QDateTime(end, QTime(0, 0)));
      row.insert(QStringLiteral("NBJOURS"), double(start.daysTo(end) + 1));
      preview.rows.append(row);
      preview.employees.append(e);
    }
  }
  if (!refusals.isEmpty())
    throw Error(QStringLiteral("Importation refusée, l'Annexe I n'a pas été modifiée :\n") +
                refusals.join(u'\n'));
  return preview;
}

QString previewText(const PayrollPreview& preview) {
  QStringList lines;
  lines << QStringLiteral("Base de la paie : %1").arg(preview.path);
  lines << QStringLiteral("%1 employé(s), %2 mois déclarés, base imposable %3, impôt %4")
               .arg(preview.employees.size())
               .arg(preview.months())
               .arg(amountText(preview.totalBase()), amountText(preview.totalTax()));
  for (const PayrollEmployee& e : preview.employees)
    lines << QStringLiteral("  %1  %2  %3 mois  base %4  impôt %5  C.S.S %6  Covid %7")
                 .arg(e.matricule.trimmed(), e.name)
                 .arg(e.months)
                 .arg(amountText(e.base), amountText(e.tax), amountText(e.contribution),
                      amountText(e.covid));
  for (const QString& warning : preview.warnings) lines << QStringLiteral("Attention : ") + warning;
  return lines.join(u'\n');
}

void replaceAnnexeI(const QSqlDatabase& db, const ActiveCompany& company,
                    const PayrollPreview& preview) {
  requireCompany(company.scope());
  const annexes::AnnexDescriptor& annex = annexes::annex(1);
  Transaction transaction(db);
  annexes::deleteAll(db, annex, company.scope());
  {
    AnnexWriter writer(db, annex);
    for (qsizetype i = 0; i < preview.rows.size(); ++i) {
      Row row = preview.rows[i];
      writer.insert(row,
                    QStringLiteral("Employé %1 « %2 »")
                        .arg(preview.employees[i].matricule.trimmed(), preview.employees[i].name));
    }
  }
  transaction.commit();
}

}  // namespace sorel::building
