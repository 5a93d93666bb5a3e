/*
 * Checks a withholding-declaration XML document against a fixed element tree held in code.
 * parseXml turns the bytes into a tree of XmlNode values that hold each element's name, attributes
 * and joined non-blank text. declarationRule and fullCertificate build the matching tree of Rule
 * values. validateNode and validateChildren walk both trees together and append one "path: what"
 * line for each fault. validateDeclaration is the entry point: it checks the leading bytes,
 * parses, checks the root name and then walks the tree, so an empty result means the document
 * conforms.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <memory>

// A small structure validator of the TEJ certificate file, written from the element tree of
// the format: element order, required and repeated elements, text patterns, fixed attributes.
// The official schema is not in the repository; this is what the tests hold the file to.
namespace sorel::tej::test {

struct XmlNode {
  QString name;
  QString text;
  QList<std::pair<QString, QString>> attributes;
  QList<XmlNode> children;
  // Returns the first child with that name, or null when there is none; the pointer points into
  // children and stays valid only while that list is unchanged.
  const XmlNode* child(const QString& n) const {
    for (const XmlNode& c : children)
      if (c.name == n) return &c;
    return nullptr;
  }
};

// Reads the document into a tree; error gets the reader's message when it is not well formed.
inline XmlNode parseXml(const QByteArray& bytes, QString* error) {
  QXmlStreamReader reader(bytes);
  XmlNode root;
  // Open elements, innermost last. Only the innermost element's children list ever grows, so the
  // pointers held for its ancestors are never moved by an append.
  QList<XmlNode*> stack;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      XmlNode node;
      node.name = reader.name().toString();
      for (const QXmlStreamAttribute& a : reader.attributes())
        node.attributes << std::pair{a.name().toString(), a.value().toString()};
      // A namespace on any element is reported through error; a reader error found after parsing
      // replaces this message.
      if (!reader.namespaceUri().isEmpty()) *error = QStringLiteral("namespace on ") + node.name;
      if (stack.isEmpty()) {
        root = node;
        stack << &root;
      } else {
        // The node is copied into the parent's list, and the stack then points at that stored copy
        // rather than at the local node.
        stack.last()->children << node;
        stack << &stack.last()->children.last();
      }
    } else if (reader.isCharacters() && !reader.isWhitespace() && !stack.isEmpty()) {
      stack.last()->text += reader.text();
    } else if (reader.isEndElement()) {
      stack.removeLast();
    }
  }
  // A document that is not well formed still returns the partial tree, but the caller stops on the
  // error.
  if (reader.hasError()) *error = reader.errorString();
  return root;
}

// One element of the tree: its name (several names: a choice), how many times it may come,
// the pattern of its text (leaf) or its children in order, its required attributes.
struct Rule {
  QStringList names;
  // min and max count consecutive siblings whose name is in names; min 0 makes the element
  // optional.
  int min = 1;
  int max = 1;  // -1: unbounded
  // A non-empty pattern makes the rule a leaf whose text is matched; an empty one means its
  // children are checked against children or an alternative.
  QString pattern;
  QList<Rule> children;
  QList<std::pair<QString, QString>> attributes;  // name, pattern
  // Chosen by the position of the child's name in names, so names and alternatives must stay in
  // the same order.
  QList<QList<Rule>> alternatives;  // a choice: children of each alternative, in names' order
};

// The default ".+" needs at least one character, so an empty leaf fails unless a pattern such as
// "^...*$" allows it.
inline Rule leaf(const char* name, const char* pattern = ".+", int min = 1, int max = 1) {
  return {{QString::fromLatin1(name)}, min, max, QString::fromLatin1(pattern), {}, {}, {}};
}
// A group with no child rules accepts no children: validateChildren reports each child it has as
// unexpected.
inline Rule group(const char* name, QList<Rule> children, int min = 1, int max = 1) {
  return {{QString::fromLatin1(name)}, min, max, {}, std::move(children), {}, {}};
}

// Whole amounts only: no sign, no decimal point, no spaces.
inline const char* kMillimes = "^\\d+$";
// Matches "19", "1.5" and "100.25", but not "1,5" or "1.555".
inline const char* kRate = "^\\d{1,3}(\\.\\d{1,2})?$";
// Checks only the shape and the range of each field, so "31/02/2026" matches.
inline const char* kDate = "^(0[1-9]|[12]\\d|3[01])/(0[1-9]|1[0-2])/\\d{4}$";
inline const char* kYear = "^20\\d\\d$";
inline const char* kBit = "^[01]$";

inline Rule fullCertificate() {
  // Builds the children of one identifier kind in the order TypeIdentifiant, Identifiant, optional
  // DateNaissance, optional Pays, CategorieContribuable; Pays must be two capitals other than TN.
  const auto identity = [](const char* kind, bool birth, bool country, const char* id,
                           const char* category) {
    QList<Rule> rules{leaf("TypeIdentifiant", kind), leaf("Identifiant", id)};
    if (birth) rules << leaf("DateNaissance", kDate);
    if (country) rules << leaf("Pays", "^(?!TN)[A-Z]{2}$");
    rules << leaf("CategorieContribuable", category);
    return rules;
  };
  // The five names line up with the five alternatives, so a MatriculeFiscal child is checked
  // against the kind "1" list with seven digits and a capital, CIN against kind "2" with eight
  // digits, and so on.
  Rule taxpayer{
      {QStringLiteral("MatriculeFiscal"), QStringLiteral("CIN"), QStringLiteral("Passeport"),
       QStringLiteral("CarteSejour"), QStringLiteral("AutreIdentifiantFiscal")},
      1,
      1,
      {},
      {},
      {},
      {identity("^1$", false, false, "^\\d{7}[A-Z]$", "^P[PM]$"),
       identity("^2$", true, false, "^\\d{8}$", "^PP$"), identity("^3$", true, true, ".+", "^PP$"),
       identity("^4$", true, true, ".+", "^PP$"), identity("^5$", false, true, ".+", "^P[PM]$")}};
  // One or more operations; TauxTVA and MontantTVA are optional, TaxeAdditionnelle may repeat any
  // number of times, and Devise must be empty if present.
  Rule operation =
      group("Operation",
            {leaf("AnneeFacturation", kYear), leaf("CNPC", kBit), leaf("P_Charge", kBit),
             leaf("MontantHT", kMillimes), leaf("TauxRS", kRate), leaf("TauxTVA", kRate, 0),
             leaf("MontantTVA", kMillimes, 0), leaf("MontantTTC", kMillimes),
             leaf("MontantRS", kMillimes), leaf("TaxeAdditionnelle", kMillimes, 0, -1),
             leaf("MontantNetServi", kMillimes), group("Devise", {}, 0)},
            1, -1);
  operation.attributes = {
      {QStringLiteral("IdTypeOperation"), QStringLiteral("^RS\\d{1,2}_\\d{6}$")}};
  // The star allows empty text; it is still a non-empty pattern, so rules using it are leaves.
  const char* text = "^[^&;*<>]*$";
  // Certificat may repeat without limit inside its list.
  return group(
      "Certificat",
      {group("Beneficiaire",
             {group("IdTaxpayer", {taxpayer}), leaf("Resident", kBit),
              leaf("NometprenonOuRaisonsociale", "^[^&;*<>]+$"), leaf("Adresse", text),
              leaf("Activite", text, 0),
              group("InfosContact",
                    {leaf("AdresseMail", "^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"),
                     leaf("NumTel", "^\\+?[0-9 ]+$")})}),
       leaf("DatePayement", kDate), leaf("Ref_certif_chez_declarant", "^[A-Za-z0-9_-]+$"),
       group("ListeOperations", {operation}),
       group("TotalPayement",
             {leaf("TotalMontantHT", kMillimes), leaf("TotalMontantTVA", kMillimes),
              leaf("TotalMontantTTC", kMillimes), leaf("TotalMontantRS", kMillimes),
              group("TotalTaxes", {}, 0), leaf("TotalMontantNetServi", kMillimes),
              group("TotalDevise", {}, 0)})},
      1, -1);
}

// The three certificate lists are optional and, once present, appear at most once each, in this
// order.
inline Rule declarationRule() {
  Rule root = group(
      "DeclarationsRS",
      {group("Declarant", {leaf("TypeIdentifiant", "^1$"), leaf("Identifiant", "^\\d{7}[A-Z]$"),
                           leaf("CategorieContribuable", "^P[PM]$")}),
       group("ReferenceDeclaration", {leaf("ActeDepot", kBit), leaf("AnneeDepot", kYear),
                                      leaf("MoisDepot", "^(0[1-9]|1[0-2])$")}),
       group("AjouterCertificats", {fullCertificate()}, 0),
       group("ModifierCertificats", {fullCertificate()}, 0),
       group("AnnulerCertificats",
             {group("Certificat", {leaf("Ref_certif_chez_declarant", "^[A-Za-z0-9_-]+$")}, 1, -1)},
             0)});
  // Only the exact value "1.0" passes.
  root.attributes = {{QStringLiteral("VersionSchema"), QStringLiteral("^1\\.0$")}};
  return root;
}

// Checks the children of node against rules in order; faults get "path: what" lines.
inline void validateChildren(const XmlNode& node, const QList<Rule>& rules, const QString& path,
                             QStringList& faults);

// alternative is -1 for plain rules; otherwise it selects the child list of a choice.
inline void validateNode(const XmlNode& node, const Rule& rule, int alternative,
                         const QString& path, QStringList& faults) {
  // Paths build from the root down, e.g. "/DeclarationsRS/Declarant".
  const QString here = path + u'/' + node.name;
  // Only the rule's attributes are checked; extra attributes on the node are ignored.
  for (const auto& [name, pattern] : rule.attributes) {
    const QString& wanted = name;  // clang before 16 cannot capture a structured binding
    const auto it = std::find_if(node.attributes.cbegin(), node.attributes.cend(),
                                 [&](const auto& a) { return a.first == wanted; });
    if (it == node.attributes.cend())
      faults << here + QStringLiteral(": attribut manquant ") + name;
    else if (!QRegularExpression(pattern).match(it->second).hasMatch())
      faults << here + QStringLiteral(": attribut ") + name + QStringLiteral(" = ") + it->second;
  }
  const QList<Rule>& children = alternative >= 0 ? rule.alternatives[alternative] : rule.children;
  if (!rule.pattern.isEmpty()) {
    // A leaf with child elements is reported, and its text is still matched.
    if (!node.children.isEmpty()) faults << here + QStringLiteral(": éléments inattendus");
    if (!QRegularExpression(rule.pattern).match(node.text).hasMatch())
      faults << here + QStringLiteral(": texte « ") + node.text + QStringLiteral(" » hors motif");
  } else {
    validateChildren(node, children, here, faults);
  }
}

// Greedy and in order: each rule takes as many consecutive matching children as it can, up to max,
// starting where the previous rule stopped. For rules A then B (B optional) and children B, A:
// rule A finds B first and reports "A manquant"; rule B takes the B; the A left over is reported
// as out of order.
inline void validateChildren(const XmlNode& node, const QList<Rule>& rules, const QString& path,
                             QStringList& faults) {
  int at = 0;
  for (const Rule& rule : rules) {
    int count = 0;
    // Stopping at max leaves any further child with the same name to the next rules; with
    // Declarant limited to one, a second Declarant ends up reported as unexpected.
    while (at < node.children.size() && rule.names.contains(node.children[at].name) &&
           (rule.max < 0 || count < rule.max)) {
      const XmlNode& child = node.children[at];
      // The index is taken from names, so a choice rule always has an index that exists.
      validateNode(child, rule,
                   rule.alternatives.isEmpty() ? -1 : int(rule.names.indexOf(child.name)), path,
                   faults);
      ++count;
      ++at;
    }
    if (count < rule.min)
      faults << path + QStringLiteral(": ") + rule.names.join(u'|') + QStringLiteral(" manquant");
  }
  // Children that no rule consumed, whether unknown or out of place.
  for (; at < node.children.size(); ++at)
    faults << path + QStringLiteral(": élément inattendu ou hors d'ordre ") +
                  node.children[at].name;
}

// Every fault of the document against the element tree; empty when it conforms.
inline QStringList validateDeclaration(const QByteArray& bytes) {
  QStringList faults;
  QString error;
  // A byte order mark is reported, and the prefix check below then fails as well, since the bytes
  // no longer start with the declaration.
  if (bytes.startsWith("\xEF\xBB\xBF")) faults << QStringLiteral("marque d'ordre des octets");
  // Exact byte comparison: single quotes, other spacing or "utf-8" in lower case all fail.
  if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
    faults << QStringLiteral("déclaration XML 1.0 UTF-8 absente");
  const XmlNode root = parseXml(bytes, &error);
  // Parse errors end the check, returning the faults found so far plus the reader's message.
  if (!error.isEmpty()) return faults << error;
  const Rule rule = declarationRule();
  // A wrong root is the last fault reported; nothing under it is checked.
  if (root.name != rule.names.first()) return faults << QStringLiteral("racine ") + root.name;
  // An empty path makes the root's faults read "/DeclarationsRS: ...".
  validateNode(root, rule, -1, {}, faults);
  return faults;
}

}  // namespace sorel::tej::test
