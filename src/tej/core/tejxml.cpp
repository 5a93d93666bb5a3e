/*
 * Writes the monthly declaration as XML through QXmlStreamWriter. A header carries the declarant
 * and the act, then come blocks of certificates to add and to modify, then the references to
 * cancel. FileWriter remembers which block is open, so certificates can arrive one at a time.
 * fileXml runs it over a whole FileContent in memory. writeCertificate serves both the file and
 * fingerprint, so any change to what it writes changes the fingerprint of every certificate.
 */
#include "tej/core/tejxml.h"
#include "datastore/core/values.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QXmlStreamWriter>

namespace sorel::tej {
namespace {

QString number(qint64 millimes) {
  return QString::number(millimes);
}

void writeIdentity(QXmlStreamWriter& xml, const Beneficiary& b) {
  static const char* const kinds[] = {"MatriculeFiscal", "CIN", "Passeport", "CarteSejour",
                                      "AutreIdentifiantFiscal"};
  xml.writeStartElement(QStringLiteral("IdTaxpayer"));
  // The element name follows idType, held to 1..5 only for the index; TypeIdentifiant still writes
  // idType unchanged.
  xml.writeStartElement(QString::fromLatin1(kinds[qBound(1, b.idType, 5) - 1]));
  xml.writeTextElement(QStringLiteral("TypeIdentifiant"), QString::number(b.idType));
  xml.writeTextElement(QStringLiteral("Identifiant"), b.identifier);
  // Types 2 to 4 carry a birth date and types 3 and above a country, so type 5 gets a country but
  // no birth date.
  if (b.idType >= 2 && b.idType <= 4)
    xml.writeTextElement(QStringLiteral("DateNaissance"), b.birthDate);
  if (b.idType >= 3) xml.writeTextElement(QStringLiteral("Pays"), b.country);
  xml.writeTextElement(QStringLiteral("CategorieContribuable"), b.category);
  xml.writeEndElement();
  xml.writeEndElement();
}

void writeOperation(QXmlStreamWriter& xml, const Operation& op) {
  xml.writeStartElement(QStringLiteral("Operation"));
  xml.writeAttribute(QStringLiteral("IdTypeOperation"), op.code);
  xml.writeTextElement(QStringLiteral("AnneeFacturation"), op.invoiceYear);
  // Booleans are written as "1" and "0".
  xml.writeTextElement(QStringLiteral("CNPC"),
                       op.treaty ? QStringLiteral("1") : QStringLiteral("0"));
  xml.writeTextElement(QStringLiteral("P_Charge"),
                       op.payerBears ? QStringLiteral("1") : QStringLiteral("0"));
  // Amounts are already in millimes and are written as plain integers.
  xml.writeTextElement(QStringLiteral("MontantHT"), number(op.ht));
  xml.writeTextElement(QStringLiteral("TauxRS"), op.rate);
  if (!op.vatRate.isEmpty()) xml.writeTextElement(QStringLiteral("TauxTVA"), op.vatRate);
  xml.writeTextElement(QStringLiteral("MontantTVA"), number(op.vat));
  xml.writeTextElement(QStringLiteral("MontantTTC"), number(op.ttc));
  xml.writeTextElement(QStringLiteral("MontantRS"), number(op.withheld));
  xml.writeTextElement(QStringLiteral("MontantNetServi"), number(op.net));
  xml.writeEndElement();
}

void writeCertificate(QXmlStreamWriter& xml, const Certificate& c) {
  const Beneficiary& b = c.beneficiary;
  xml.writeStartElement(QStringLiteral("Certificat"));
  xml.writeStartElement(QStringLiteral("Beneficiaire"));
  writeIdentity(xml, b);
  xml.writeTextElement(QStringLiteral("Resident"),
                       b.resident ? QStringLiteral("1") : QStringLiteral("0"));
  xml.writeTextElement(QStringLiteral("NometprenonOuRaisonsociale"), b.name);
  xml.writeTextElement(QStringLiteral("Adresse"), b.address);
  if (!b.activity.isEmpty()) xml.writeTextElement(QStringLiteral("Activite"), b.activity);
  xml.writeStartElement(QStringLiteral("InfosContact"));
  xml.writeTextElement(QStringLiteral("AdresseMail"), b.email);
  xml.writeTextElement(QStringLiteral("NumTel"), b.phone);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeTextElement(QStringLiteral("DatePayement"), values::dateText(c.paymentDate));
  xml.writeTextElement(QStringLiteral("Ref_certif_chez_declarant"), c.reference);
  xml.writeStartElement(QStringLiteral("ListeOperations"));
  // The totals are summed in the same loop that writes the operations, so they always match the
  // lines written above them.
  Operation total;
  for (const Operation& op : c.operations) {
    writeOperation(xml, op);
    total.ht += op.ht;
    total.vat += op.vat;
    total.ttc += op.ttc;
    total.withheld += op.withheld;
    total.net += op.net;
  }
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("TotalPayement"));
  xml.writeTextElement(QStringLiteral("TotalMontantHT"), number(total.ht));
  xml.writeTextElement(QStringLiteral("TotalMontantTVA"), number(total.vat));
  xml.writeTextElement(QStringLiteral("TotalMontantTTC"), number(total.ttc));
  xml.writeTextElement(QStringLiteral("TotalMontantRS"), number(total.withheld));
  xml.writeTextElement(QStringLiteral("TotalMontantNetServi"), number(total.net));
  xml.writeEndElement();
  xml.writeEndElement();
}

}  // namespace

FileWriter::FileWriter(QIODevice* device, const FileContent& header) : xml_(device) {
  // fileXml writes through this same class, which is why its bytes equal those of a streamed
  // FileWriter.
  xml_.setAutoFormatting(true);
  xml_.setAutoFormattingIndent(2);
  xml_.writeStartDocument();
  xml_.writeStartElement(QStringLiteral("DeclarationsRS"));
  xml_.writeAttribute(QStringLiteral("VersionSchema"), QStringLiteral("1.0"));
  xml_.writeStartElement(QStringLiteral("Declarant"));
  // The declarant's TypeIdentifiant is fixed at 1, whereas a beneficiary's comes from its idType.
  xml_.writeTextElement(QStringLiteral("TypeIdentifiant"), QStringLiteral("1"));
  xml_.writeTextElement(QStringLiteral("Identifiant"), header.declarant.taxNumber);
  xml_.writeTextElement(QStringLiteral("CategorieContribuable"), header.declarant.category);
  xml_.writeEndElement();
  xml_.writeStartElement(QStringLiteral("ReferenceDeclaration"));
  xml_.writeTextElement(QStringLiteral("ActeDepot"), QString::number(header.act));
  xml_.writeTextElement(QStringLiteral("AnneeDepot"), QString::number(header.year));
  // The month is padded to two digits: 3 gives "03".
  xml_.writeTextElement(QStringLiteral("MoisDepot"),
                        QStringLiteral("%1").arg(header.month, 2, 10, QLatin1Char('0')));
  xml_.writeEndElement();
}

void FileWriter::enter(const QString& name) {
  // Consecutive certificates of the same kind share one block. Calling add after modify opens a
  // second AjouterCertificats block, so all adds must come first.
  if (block_ == name) return;
  if (!block_.isEmpty()) xml_.writeEndElement();
  block_ = name;
  if (!block_.isEmpty()) xml_.writeStartElement(block_);
}

void FileWriter::add(const Certificate& certificate) {
  enter(QStringLiteral("AjouterCertificats"));
  writeCertificate(xml_, certificate);
}

void FileWriter::modify(const Certificate& certificate) {
  enter(QStringLiteral("ModifierCertificats"));
  writeCertificate(xml_, certificate);
}

void FileWriter::finish(const QStringList& cancelled) {
  // Closes whichever certificate block is open before the cancellations are written.
  enter({});
  if (!cancelled.isEmpty()) {
    xml_.writeStartElement(QStringLiteral("AnnulerCertificats"));
    for (const QString& reference : cancelled) {
      xml_.writeStartElement(QStringLiteral("Certificat"));
      xml_.writeTextElement(QStringLiteral("Ref_certif_chez_declarant"), reference);
      xml_.writeEndElement();
    }
    xml_.writeEndElement();
  }
  // Closes DeclarationsRS; nothing more may be written after finish.
  xml_.writeEndElement();
  xml_.writeEndDocument();
}

QByteArray fileXml(const FileContent& content) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer writes into bytes, which hold the whole file once finish has run.
  buffer.open(QIODevice::WriteOnly);
  FileWriter file(&buffer, content);
  for (const Certificate& c : content.added) file.add(c);
  for (const Certificate& c : content.modified) file.modify(c);
  file.finish(content.cancelled);
  return bytes;
}

QString fileName(const Declarant& declarant, int year, int month, int act) {
  // Act 0 of March 2026 gives "<taxNumber>-2026-03-0.xml".
  return QStringLiteral("%1-%2-%3-%4.xml")
      .arg(declarant.taxNumber)
      .arg(year)
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(act);
}

QString fingerprint(const Certificate& certificate) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // There is no auto-formatting here, so the hash covers the element without indentation and
  // depends on the exact bytes writeCertificate produces.
  QXmlStreamWriter xml(&buffer);
  writeCertificate(xml, certificate);
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace sorel::tej
