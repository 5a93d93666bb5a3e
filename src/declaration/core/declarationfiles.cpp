/*
 * Builds the filing files of one company and exercise in two calls that share state. scan() walks
 * annexes 1 to 7 and renders each row's line record and each annex total into a temporary spool,
 * keeping byte ranges and row counts. It turns field faults into Problems and computes the
 * summary. write() then builds the declaration file from the company and summary records, and each
 * annex file from a freshly rendered header plus the spooled bytes, all through a FileSet.
 * context_ holds the company values plus the keys each render sets before use, so every render
 * sees whatever the previous one left there.
 */
#include "declaration/core/declarationfiles.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "datastore/core/activecompany.h"
#include "datastore/core/error.h"
#include "declaration/core/fileset.h"
#include "declaration/core/filingformat.h"
#include "declaration/core/filinglayouts.h"

namespace sorel::declaration {
namespace {

namespace src = filing::source;

// Every fault becomes an error placed under `place`, with annex and order number both 0.
void appendFaults(QList<Problem>& problems, const QString& place,
                  const QList<filing::FieldFault>& faults) {
  for (const filing::FieldFault& fault : faults)
    problems.append(filingProblem(Problem::Severity::Error, 0, 0, place, fault.source, fault.value,
                                  fault.reason));
}

// A fault of a record of annex n (0: the declaration file); no order number for a record that
// is not an annex row.
Problem faultProblem(int annex, std::optional<int> orderNumber, const filing::FieldFault& fault) {
  // Row faults go to rowProblem. An annex's header and total faults are placed under the annex
  // name, and declaration-file faults under the company.
  if (annex > 0 && orderNumber) return rowProblem(annex, *orderNumber, fault);
  return filingProblem(Problem::Severity::Error, annex, 0,
                       annex > 0 ? annexName(annex) : QStringLiteral("Société"), fault.source,
                       fault.value, fault.reason);
}

// The SOCIETE columns behind the company's own values, for the messages.
QString companyColumn(const QString& source) {
  // A source outside this table comes back unchanged. scan() relies on that to tell company values
  // apart from row columns.
  static const QHash<QString, QString> columns = {
      {src::declarant, QStringLiteral("IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE")},
      {src::exercise, QStringLiteral("EXERCICE")},
      {src::raisonSociale, QStringLiteral("RAISON_SOCIALE")},
      {src::activite, QStringLiteral("ACTIVITE")},
      {src::ville, QStringLiteral("VILLE")},
      {src::rue, QStringLiteral("RUE")},
      {src::numero, QStringLiteral("NUMERO")},
      {src::codePostal, QStringLiteral("CODEPOSTAL")}};
  return columns.value(source, source);
}

// The declarant code and the exercise head every record: a wrong shape would misplace them.
QList<Problem> companyProblems(const ActiveCompany& company) {
  QList<Problem> problems;
  const auto add = [&](const QString& column, const QString& value, const QString& message) {
    problems.append(filingProblem(Problem::Severity::Error, 0, 0, QStringLiteral("Société"), column,
                                  value, message));
  };
  if (company.CodeSociete.size() != 12)
    add(QStringLiteral("IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE"), company.CodeSociete,
        QStringLiteral("le code déclarant doit compter 12 caractères"));
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  if (!fourDigits.match(company.Exercice).hasMatch())
    add(QStringLiteral("EXERCICE"), company.Exercice,
        QStringLiteral("l'exercice doit être une année de 4 chiffres"));
  return problems;
}

}  // namespace

DeclarationFiles::DeclarationFiles(const QSqlDatabase& db, const ActiveCompany& company, int kind,
                                   RowState rows)
    : db_(db), company_(company), rows_(rows) {
  requireCompany(company.scope());
  // These are the company values any layout may name. The renders add the per-record keys (record
  // kind, annex code, count, presence) later.
  context_ = {{src::declarant, company.CodeSociete},
              {src::exercise, company.Exercice},
              {src::declarationKind, QString::number(kind)},
              {src::raisonSociale, company.RaisonSociale},
              {src::activite, company.Activite},
              {src::ville, company.Ville},
              {src::rue, company.Rue},
              {src::numero, company.Numero},
              {src::codePostal, company.CodePostal}};
}

QByteArray DeclarationFiles::renderOwn(const filing::RecordLayout& layout,
                                       QList<filing::FieldFault>& faults) const {
  return filing::writeRecord(
      layout, [this](const QString& source) { return context_.value(source); }, faults);
}

void DeclarationFiles::advance(const Progress& progress, qint64 rows) {
  // Progress is reported only when done_ crosses a multiple of 1000 or reaches total_. From 999,
  // one more row reports at 1000; from 1000 up to 1999 nothing is sent.
  const bool step = (done_ + rows) / 1000 != done_ / 1000;
  done_ += rows;
  if (progress && (step || done_ == total_)) progress(done_, total_);
}

void DeclarationFiles::copySpooled(int annex, QIODevice& file) {
  // spooled_[0] stays 0 from its initialiser, so annex 1 is read from the spool's start. An annex
  // without rows still has its total record in its range.
  if (!spool_->seek(spooled_[annex - 1]))
    throw Error(QStringLiteral("Lecture impossible du fichier temporaire %1 : %2")
                    .arg(spool_->fileName(), spool_->errorString()));
  constexpr qint64 kChunk = 1 << 20;
  // Copying in 1 MiB chunks means a large annex is never held whole in memory. An empty read while
  // bytes remain means the spool ended early or failed.
  for (qint64 left = spooled_[annex] - spooled_[annex - 1]; left > 0;) {
    const QByteArray bytes = spool_->read(std::min(left, kChunk));
    if (bytes.isEmpty())
      throw Error(QStringLiteral("Lecture impossible du fichier temporaire %1 : %2")
                      .arg(spool_->fileName(), spool_->errorString()));
    file.write(bytes);
    left -= bytes.size();
  }
}

void DeclarationFiles::renderHeader(int annex, int count, const RecordSink& sink) {
  QList<filing::FieldFault> faults;
  // These keys stay in context_ after the call, so later renders that do not set them see annex
  // n's values.
  context_[src::recordKind] = QStringLiteral("E%1").arg(annex);
  context_[src::annexCode] = QStringLiteral("An%1").arg(annex);
  context_[src::count] = count;
  sink(std::nullopt, renderOwn(filing::annexHeaderRecord(), faults), faults);
}

int DeclarationFiles::renderRows(int annex, const RecordSink& sink,
                                 const std::function<void(const AnnexRowCursor&)>& eachRow) {
  QList<filing::FieldFault> faults;
  const filing::RecordLayout& line = filing::annexLineRecord(annex);
  // The record kind is set before any row is read, so every line record carries L<n> until the
  // total record switches it to T<n>.
  context_[src::recordKind] = QStringLiteral("L%1").arg(annex);
  const QList<filing::FieldSpec> amounts = filing::amountFields(line);
  std::vector<double> totals(amounts.size(), 0.0);
  int rows = 0;
  {
    // The cursor lives in this block, so its read and the transaction it joins or rolls back end
    // before the total record is rendered.
    AnnexRowCursor cursor(db_, annex, company_.scope(), rows_);
    // Where each field's value comes from, resolved once for all the rows.
    std::vector<int> columns;
    std::vector<QVariant> constants;
    // A field named in context_ takes that constant. Any other field reads its column; a column
    // the read lacks gives -1, so the field falls back to its null constant.
    for (const filing::FieldSpec& field : line.fields) {
      const bool own = context_.contains(field.source);
      columns.push_back(own ? -1 : cursor.indexOf(field.source.toStdString()));
      constants.push_back(own ? context_.value(field.source) : QVariant());
    }
    std::vector<int> amountColumns;
    for (const filing::FieldSpec& amount : amounts)
      amountColumns.push_back(cursor.indexOf(amount.source.toStdString()));
    const filing::FieldValues values = [&](int field) {
      return columns[field] >= 0 ? cursor.valueAt(columns[field]) : constants[field];
    };
    // Each row is rendered, added to the totals and handed to the sink, and only then passed to
    // eachRow. The record's faults therefore reach the sink before the row's other checks run.
    while (cursor.next()) {
      faults.clear();
      const QByteArray record = filing::writeRecord(line, values, faults);
      for (size_t i = 0; i < amountColumns.size(); ++i)
        totals[i] += filing::amountOf(cursor.valueAt(amountColumns[i]));
      sink(cursor.orderNumber(), record, faults);
      eachRow(cursor);
      ++rows;
    }
  }
  context_[src::recordKind] = QStringLiteral("T%1").arg(annex);
  faults.clear();
  QHash<QString, QVariant> sums;
  // Totals are keyed by each amount field's source. A source that is also in context_ takes the
  // context value instead.
  for (int i = 0; i < amounts.size(); ++i) sums.insert(amounts[i].source, totals[i]);
  const QByteArray total = filing::writeRecord(
      filing::annexTotalRecord(annex),
      [this, &sums](const QString& source) {
        return context_.contains(source) ? context_.value(source) : sums.value(source);
      },
      faults);
  sink(std::nullopt, total, faults);
  return rows;
}

QList<Problem> DeclarationFiles::scan(const RowCheck& check, const Progress& progress) {
  // Company shape errors come first. The spool is recreated on each call, so an earlier scan's
  // records are dropped.
  QList<Problem> errors = companyProblems(company_);
  spool_ = std::make_unique<QTemporaryFile>();
  if (!spool_->open())
    throw Error(QStringLiteral("Impossible de créer un fichier temporaire : %1")
                    .arg(spool_->errorString()));
  SummaryTotals summary(SummaryVariant::Generation,
                        company_.AjouterAnnexeVII == QLatin1String("O"));
  // The company's own values are in every annex file: a fault of theirs is the company's, once.
  QMap<QString, filing::FieldFault> companyFaults;
  // Faults are keyed by SOCIETE column, so a company value that fails in several annex files is
  // reported once, keeping the first fault.
  const auto companyFault = [&companyFaults](filing::FieldFault fault) {
    fault.source = companyColumn(fault.source);
    if (!companyFaults.contains(fault.source)) companyFaults.insert(fault.source, fault);
  };
  for (int annex = 1; annex <= 7; ++annex) {
    // A total that cannot be written because a row's value cannot is the row's fault alone.
    QSet<QString> faultedColumns;
    const RecordSink collect = [&](std::optional<int> orderNumber, const QByteArray&,
                                   const QList<filing::FieldFault>& recordFaults) {
      for (const filing::FieldFault& fault : recordFaults) {
        // A source that companyColumn maps is a company value, so it is reported once for the
        // company rather than once per row.
        if (companyColumn(fault.source) != fault.source) {
          companyFault(fault);
          continue;
        }
        // A row fault marks its column, and a later header or total fault on a marked column is
        // dropped. For example, if row 3's amount cannot be written, the total's failure on that
        // amount adds no error.
        if (!orderNumber && faultedColumns.contains(fault.source)) continue;
        if (orderNumber) faultedColumns.insert(fault.source);
        errors.append(faultProblem(annex, orderNumber, fault));
      }
    };
    const RecordSink spool = [&](std::optional<int> orderNumber, const QByteArray& record,
                                 const QList<filing::FieldFault>& recordFaults) {
      // Only line and total records reach the spool; the header goes to collect alone.
      FileSet::writeRecord(*spool_, record);
      collect(orderNumber, record, recordFaults);
    };
    fingerprint_.startAnnex();
    const int rows = renderRows(annex, spool, [&](const AnnexRowCursor& row) {
      fingerprint_.addRow(row);
      summary.add(
          annex, row.orderNumber(), [&row](std::string_view column) { return row.value(column); },
          errors);
      if (check) check(annex, row);
      advance(progress);
    });
    // The spool position after the total record closes annex n's range for copySpooled().
    spooled_[annex] = spool_->pos();
    counts_[annex - 1] = rows;
    // Presence is set after each annex, so the company record rendered after the loop sees all
    // seven flags.
    context_[src::presence(annex)] = rows > 0 ? QStringLiteral("0") : QStringLiteral("1");
    // The header is checked here and rendered again by write(), where it comes first.
    if (rows > 0) renderHeader(annex, rows, collect);
  }
  if (!spool_->flush() || spool_->error() != QFileDevice::NoError)
    throw Error(QStringLiteral("Écriture impossible du fichier temporaire %1 : %2")
                    .arg(spool_->fileName(), spool_->errorString()));
  // write() advances by the same row counts again, so progress runs to done_ in scan() and on to 2
  // * done_ in write(). For example, 500 rows give a total of 1000.
  total_ = 2 * done_;

  QList<filing::FieldFault> faults;
  // The company record is rendered here only for its faults; the bytes are dropped, and write()
  // renders it again.
  renderOwn(filing::companyRecord(), faults);
  for (const filing::FieldFault& fault : std::as_const(faults)) companyFault(fault);
  appendFaults(errors, QStringLiteral("Société"), companyFaults.values());
  // Summary rows are checked the same way: each is rendered against the summary layout, and its
  // faults are placed at its ordre.
  summary_ = summaryRows(summary, summaryLineTypes(db_), errors);
  for (const SummaryRow& row : summary_) {
    faults.clear();
    filing::writeRecord(
        filing::summaryRecord(), [&row](const QString& zone) { return row.zone(zone); }, faults);
    appendFaults(errors, QStringLiteral("Tableau récapitulatif, ligne %1").arg(row.ordre), faults);
  }
  return errors;
}

QStringList DeclarationFiles::write(const QString& directory, const Progress& progress) {
  if (summary_.isEmpty()) throw std::logic_error("DeclarationFiles::write before scan");
  // An annex without rows now has no file: one an earlier generation left leaves with the old set.
  QStringList stale;
  // Only annexes with no rows are passed to FileSet as stale names. The files being written
  // replace theirs by name.
  for (int annex = 1; annex <= 7; ++annex)
    if (counts_[annex - 1] == 0) stale << filing::annexFileName(annex, company_.Exercice);
  FileSet files(directory, stale);
  // The scan found nothing wrong with these rows; a fault now means they changed under us.
  const auto writeTo = [](QFile& file, int annex) {
    return [&file, annex](std::optional<int> orderNumber, const QByteArray& record,
                          const QList<filing::FieldFault>& faults) {
      // refuseIfAny receives only the first fault, and it is called before the record's bytes
      // reach the file.
      if (!faults.isEmpty()) refuseIfAny({faultProblem(annex, orderNumber, faults.first())});
      FileSet::writeRecord(file, record);
    };
  };

  QFile& declaration = files.create(filing::declarationFileName(company_.Exercice));
  QList<filing::FieldFault> faults;
  // The company record opens the declaration file, followed by one record per summary row in
  // summary_ order.
  writeTo(declaration, 0)(std::nullopt, renderOwn(filing::companyRecord(), faults), faults);
  for (const SummaryRow& row : summary_) {
    faults.clear();
    const QByteArray record = filing::writeRecord(
        filing::summaryRecord(), [&row](const QString& zone) { return row.zone(zone); }, faults);
    writeTo(declaration, 0)(std::nullopt, record, faults);
  }
  for (int annex = 1; annex <= 7; ++annex) {
    if (counts_[annex - 1] == 0) continue;
    QFile& file = files.create(filing::annexFileName(annex, company_.Exercice));
    // The header is rendered again rather than spooled because it must come before the rows and
    // carries their count, which is known only once scan() has read them.
    renderHeader(annex, counts_[annex - 1], writeTo(file, annex));
    copySpooled(annex, file);
    advance(progress, counts_[annex - 1]);
  }
  // A throw before this point leaves the target untouched, because FileSet's destructor removes
  // the working folder of an uncommitted set.
  return files.commit();
}

}  // namespace sorel::declaration
