#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "declaration/core/filinglayouts.h"
#include "declaration/core/recordlayout.h"

namespace sorel::test {

// The records of a filing file: each line must end with CR LF and have exactly `length` bytes.
inline QList<QByteArray> readRecords(const QString& path, int length) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
  QList<QByteArray> records = bytes.split('\n');
  records.removeLast();  // after the last CR LF
  for (QByteArray& record : records) {
    EXPECT_TRUE(record.endsWith('\r')) << path.toStdString();
    record.chop(1);
    EXPECT_EQ(record.size(), length) << path.toStdString() << ": " << record.toStdString();
  }
  return records;
}

inline QString fieldOf(const QByteArray& record, const filing::RecordLayout& layout,
                       const QString& source) {
  for (const filing::FieldSpec& field : layout.fields)
    if (field.source == source) return filing::readField(record, field);
  ADD_FAILURE() << "no field " << source.toStdString() << " in " << layout.name.toStdString();
  return {};
}

// Reads annex file n back through its layouts: header, line records, total record; checks the
// kinds, the count and that each total is the sum of its column (within the rounding of the
// lines). Returns the line records.
inline QList<QByteArray> readAnnexFile(const QString& path, int annex) {
  namespace src = filing::source;
  const QList<QByteArray> records = readRecords(path, filing::kAnnexRecordLength);
  if (records.size() < 3) {
    ADD_FAILURE() << path.toStdString() << " has " << records.size() << " records";
    return {};
  }
  const QList<QByteArray> lines = records.mid(1, records.size() - 2);
  const QByteArray& header = records.first();
  const QByteArray& total = records.last();
  EXPECT_EQ(fieldOf(header, filing::annexHeaderRecord(), src::recordKind),
            QStringLiteral("E%1").arg(annex));
  EXPECT_EQ(fieldOf(header, filing::annexHeaderRecord(), src::annexCode),
            QStringLiteral("An%1").arg(annex));
  EXPECT_EQ(fieldOf(header, filing::annexHeaderRecord(), src::count).toInt(), lines.size());
  const filing::RecordLayout& line = filing::annexLineRecord(annex);
  for (const QByteArray& record : lines)
    EXPECT_EQ(fieldOf(record, line, src::recordKind), QStringLiteral("L%1").arg(annex));
  EXPECT_EQ(fieldOf(total, filing::annexTotalRecord(annex), src::recordKind),
            QStringLiteral("T%1").arg(annex));
  for (const filing::FieldSpec& amount : filing::amountFields(line)) {
    qint64 sum = 0;
    for (const QByteArray& record : lines) sum += filing::readField(record, amount).toLongLong();
    const qint64 written =
        fieldOf(total, filing::annexTotalRecord(annex), amount.source).toLongLong();
    EXPECT_LE(std::llabs(written - sum), lines.size()) << amount.source.toStdString();
  }
  return lines;
}

}  // namespace sorel::test
