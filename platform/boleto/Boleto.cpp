/*
 * Turns the bank and layout names typed elsewhere into the component's own names, keeps the shared
 * component and its title list, and works out the folders for bank files. A choice goes through
 * the name builders, then a case-blind lookup in two fixed lists, and reaches the component only
 * when both names are found. The path functions join text; of them, PastaBancos alone touches the
 * disk.
 */
#include "platform/boleto/Boleto.h"

#include <QDir>

namespace tulvar::boleto {

namespace {

// Returns the list's own spelling, not the caller's, so "COBITAU" comes back as "cobItau" and
// later comparisons can rely on one form.
std::optional<QString> Procura(const QStringList& nomes, const QString& nome) {
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

} // namespace

const QStringList& TiposCobranca() {
    static const QStringList nomes = {QStringLiteral("cobBancoCECRED"),
                                      QStringLiteral("cobBancoDoBrasil"),
                                      QStringLiteral("cobBancoDoNordeste"),
                                      QStringLiteral("cobBancoMercantil"),
                                      QStringLiteral("cobBancoob"),
                                      QStringLiteral("cobBancoSafra"),
                                      QStringLiteral("cobBanestes"),
                                      QStringLiteral("cobBanrisul"),
                                      QStringLiteral("cobBicBanco"),
                                      QStringLiteral("cobBradesco"),
                                      QStringLiteral("cobBradescoSICOOB"),
                                      QStringLiteral("cobBRB"),
                                      QStringLiteral("cobCaixaEconomica"),
                                      QStringLiteral("cobCaixaSicob"),
                                      QStringLiteral("cobHSBC"),
                                      QStringLiteral("cobItau"),
                                      QStringLiteral("cobSafraBradesco"),
                                      QStringLiteral("cobSantander"),
                                      QStringLiteral("cobSicred"),
                                      QStringLiteral("cobBancoDaAmazonia"),
                                      QStringLiteral("cobBancoDoBrasilSICOOB"),
                                      QStringLiteral("cobUniprime"),
                                      QStringLiteral("cobUnicredRS"),
                                      QStringLiteral("cobBanese"),
                                      QStringLiteral("cobCrediSIS"),
                                      QStringLiteral("cobUnicredES"),
                                      QStringLiteral("cobBancoCresolSCRS")};
    return nomes;
}

const QStringList& Layouts() {
    static const QStringList nomes = {QStringLiteral("lPadrao"), QStringLiteral("lCarne"),
                                      QStringLiteral("lFatura"), QStringLiteral("lPadraoEntrega")};
    return nomes;
}

std::optional<QString> TipoCobrancaPorNome(const QString& nome) {
    return Procura(TiposCobranca(), nome);
}

std::optional<QString> LayoutPorNome(const QString& nome) {
    return Procura(Layouts(), nome);
}

// Inner blanks go too, and the lookup ignores case, so "Banco do Brasil" becomes
// "cobBancodoBrasil" and still finds "cobBancoDoBrasil". Accents are kept and have to match.
QString NomeTipoCobranca(const QString& nomeBanco) {
    QString n = nomeBanco;
    n.remove(QLatin1Char(' '));
    return QStringLiteral("cob") + n;
}

// Unlike the bank's name, only the outer blanks are dropped; an empty layout gives "l", which
// matches nothing.
QString NomeLayout(const QString& layout) {
    return QStringLiteral("l") + layout.trimmed();
}

// Ties go to the even digit: 1.23445 gives 1.2344 and 1.23455 gives 1.2346.
Decimal ValorComponente(const Decimal& v) {
    return v.rounded(4, Rounding::HalfEven);
}

// A blank instruction becomes "00", which InstrucaoDigitada reads as no instruction.
QString CodigoInstrucao(const QString& instrucao) {
    return instrucao.trimmed().rightJustified(2, QLatin1Char('0'));
}

// The length is not checked, and a text without digits gives an empty one; callers that need a
// fixed size test it themselves.
QString SoDigitos(const QString& texto) {
    QString r;
    for (const QChar ch : texto)
        if (ch.isDigit())
            r += ch;
    return r;
}

bool Componente::EscolheBancoLayout(const QString& nomeBanco, const QString& layout) {
    const auto tipo = TipoCobrancaPorNome(NomeTipoCobranca(nomeBanco));
    const auto l = LayoutPorNome(NomeLayout(layout));
    if (!tipo || !l)
        return false;
    // Assigned only after both lookups succeed, so a bad layout cannot leave a new bank paired
    // with the old layout.
    TipoCobranca = *tipo;
    Layout = *l;
    return true;
}

// The reference points into the vector: fill the title before adding another, since growth can
// move the elements and leave it dangling.
Titulo& Componente::CriarTituloNaLista() {
    ListadeBoletos.emplace_back();
    return ListadeBoletos.back();
}

Componente& ComponentePrincipal() {
    static Componente c;
    return c;
}

// The blank test comes first because QDir takes an empty path as the current folder, which would
// pass as existing.
QString PastaBancos(const QString& pathBancos, const QString& pastaPrograma) {
    if (!pathBancos.trimmed().isEmpty() && QDir(pathBancos).exists())
        return QDir::cleanPath(pathBancos);
    const QString pasta = QDir(pastaPrograma).filePath(QStringLiteral("Bancos"));
    QDir().mkpath(pasta);
    return QDir::cleanPath(pasta);
}

QString PastaLogos(const QString& pastaBancos) {
    return QDir(pastaBancos).filePath(QStringLiteral("Logos"));
}

QString NomeMes(const QDate& data) {
    return QString::number(data.month()) + QString::number(data.year());
}

// Gives for example "Bancos/Remessa/Itau/32026" under the bank folder's parent; the folder is not
// created here.
QString PastaMensal(const QString& pastaBancos, const QString& tipo, const QString& nomeBanco,
                    const QDate& data) {
    return QDir(QDir(QDir(pastaBancos).filePath(tipo)).filePath(nomeBanco)).filePath(NomeMes(data));
}

} // namespace tulvar::boleto
