/*
 * Answers the fiscal printer's two interfaces from a single script. Calls that return a code, and
 * the component calls, pass through `chamada`, which logs them in `chamadas` and draws the answer
 * that `responda` queued under the function's name. The printer calls hand that code back, while
 * most component calls turn anything but 1 into a `FalhaECF`. Both interfaces share the log and
 * the queues, so `chamadas` shows their calls interleaved in the order they came. A script must be
 * laid before the calls it is meant to answer.
 */
#include "tests/support/ImpressoraFiscalRoteiro.h"

#include <QFile>

namespace tulvar::test {

namespace {
// Decodes the byte arguments to text, so that the log holds QStrings whichever interface the call
// came through.
QStringList T(std::initializer_list<QByteArray> l) {
    QStringList r;
    for (const QByteArray& b : l)
        r << fiscal::DeCP1252(b);
    return r;
}
} // namespace

// Answers queue behind those already scripted for the same function. After responda("LeituraX", 0,
// 2) the next two LeituraX calls give 0 and the third gives 1 again. A `vezes` of 0 queues
// nothing.
ImpressoraFiscalRoteiro& ImpressoraFiscalRoteiro::responda(const QString& funcao, int codigo, int vezes) {
    for (int i = 0; i < vezes; ++i)
        respostas_[funcao].append(codigo);
    return *this;
}

// The call is logged before its answer is drawn, so a call scripted to fail still appears in
// `chamadas`. Sangria with "10,00" is logged as "Sangria(10,00)". `funcao` must match the key
// given to `responda` exactly, capitals included.
int ImpressoraFiscalRoteiro::chamada(const char* funcao, const QStringList& argumentos) {
    const QString nome = QLatin1String(funcao);
    chamadas << nome + u'(' + argumentos.join(QStringLiteral(", ")) + u')';
    auto i = respostas_.find(nome);
    // A function whose answers are used up keeps an empty list in the hash, and takeFirst needs a
    // non-empty one, hence the second test.
    return i == respostas_.end() || i->isEmpty() ? 1 : i->takeFirst();
}

int ImpressoraFiscalRoteiro::AbrePortaSerial() {
    return chamada("AbrePortaSerial");
}
int ImpressoraFiscalRoteiro::DataHoraImpressora(QString& d, QString& h) {
    const int r = chamada("DataHoraImpressora");
    // On any other code the caller's strings keep what they held before.
    if (r == 1) {
        d = data;
        h = hora;
    }
    return r;
}
int ImpressoraFiscalRoteiro::RetornoImpressora(int& a, int& s1, int& s2) {
    // Counted apart from `chamadas`, so however often the status is polled, the expected list of
    // calls stays the same. The answer is 1 regardless of the script; trouble is shown through the
    // three bytes.
    ++consultasStatus;
    a = ack;
    s1 = st1;
    s2 = st2;
    return 1;
}
int ImpressoraFiscalRoteiro::AberturaDoDia(const QString& valor, const QString& formaPagamento) {
    return chamada("AberturaDoDia", {valor, formaPagamento});
}
int ImpressoraFiscalRoteiro::Sangria(const QString& valor) {
    return chamada("Sangria", {valor});
}
int ImpressoraFiscalRoteiro::Suprimento(const QString& valor, const QString& formaPagamento) {
    return chamada("Suprimento", {valor, formaPagamento});
}
int ImpressoraFiscalRoteiro::FechamentoDoDia() {
    return chamada("FechamentoDoDia");
}
int ImpressoraFiscalRoteiro::AbreCupom(const QByteArray& cpfCnpj) {
    return chamada("AbreCupom", T({cpfCnpj}));
}
int ImpressoraFiscalRoteiro::VendeItem(const QByteArray& codigo, const QByteArray& descricao,
                                       const QByteArray& aliquota, const QByteArray& tipoQuantidade,
                                       const QByteArray& quantidade, int casasDecimais,
                                       const QByteArray& valor, const QByteArray& tipoDesconto,
                                       const QByteArray& desconto) {
    // The number of decimals becomes digits so that it can pass through `T` with the rest; it is
    // the sixth logged argument.
    return chamada("VendeItem", T({codigo, descricao, aliquota, tipoQuantidade, quantidade,
                                   QByteArray::number(casasDecimais), valor, tipoDesconto, desconto}));
}
int ImpressoraFiscalRoteiro::IniciaFechamentoCupom(const QByteArray& acrescimoDesconto,
                                                   const QByteArray& tipo, const QByteArray& valor) {
    return chamada("IniciaFechamentoCupom", T({acrescimoDesconto, tipo, valor}));
}
int ImpressoraFiscalRoteiro::EfetuaFormaPagamento(const QByteArray& forma, const QByteArray& valor) {
    return chamada("EfetuaFormaPagamento", T({forma, valor}));
}
int ImpressoraFiscalRoteiro::TerminaFechamentoCupom(const QByteArray& mensagem) {
    return chamada("TerminaFechamentoCupom", T({mensagem}));
}
int ImpressoraFiscalRoteiro::NumeroCupom(QByteArray& numero) {
    const int r = chamada("NumeroCupom");
    if (r == 1)
        numero = "000001";
    return r;
}
int ImpressoraFiscalRoteiro::AbreComprovanteNaoFiscalVinculado(const QByteArray& forma,
                                                               const QByteArray& valor,
                                                               const QByteArray& cupom) {
    return chamada("AbreComprovanteNaoFiscalVinculado", T({forma, valor, cupom}));
}
int ImpressoraFiscalRoteiro::UsaComprovanteNaoFiscalVinculado(const QByteArray& texto) {
    return chamada("UsaComprovanteNaoFiscalVinculado", T({texto}));
}
int ImpressoraFiscalRoteiro::FechaComprovanteNaoFiscalVinculado() {
    return chamada("FechaComprovanteNaoFiscalVinculado");
}
int ImpressoraFiscalRoteiro::RetornoAliquotas(QByteArray& a) {
    const int r = chamada("RetornoAliquotas");
    // Converted before padding, so the width counts single-byte characters. The result has exactly
    // 79 bytes: an 8-byte list gains 71 spaces, a longer one is cut, an empty one is all spaces.
    if (r == 1)
        a = fiscal::ParaCP1252(aliquotas).leftJustified(79, ' ', true);
    return r;
}
int ImpressoraFiscalRoteiro::LeituraX() {
    return chamada("LeituraX");
}
int ImpressoraFiscalRoteiro::AcionaGaveta() {
    return chamada("AcionaGaveta");
}
int ImpressoraFiscalRoteiro::ProgramaHorarioVerao() {
    return chamada("ProgramaHorarioVerao");
}
int ImpressoraFiscalRoteiro::LeituraMemoriaFiscalData(const QByteArray& de, const QByteArray& ate) {
    return chamada("LeituraMemoriaFiscalData", T({de, ate}));
}
int ImpressoraFiscalRoteiro::LeituraMemoriaFiscalReducao(const QByteArray& de, const QByteArray& ate) {
    return chamada("LeituraMemoriaFiscalReducao", T({de, ate}));
}
int ImpressoraFiscalRoteiro::RelatorioTipo60Mestre() {
    const int r = chamada("RelatorioTipo60Mestre");
    // The file replaces the one from an earlier call and is closed at the end of this block, so
    // the caller can read it as soon as the call returns.
    if (r == 1 && !arquivoRetorno.isEmpty()) {
        QFile f(arquivoRetorno);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(textoTipo60);
    }
    return r;
}
int ImpressoraFiscalRoteiro::CancelaCupom() {
    return chamada("CancelaCupom");
}
int ImpressoraFiscalRoteiro::RelatorioGerencial(const QByteArray& texto) {
    return chamada("RelatorioGerencial", T({texto}));
}

void ImpressoraFiscalRoteiro::AtivaComponente(int modelo, const QString& porta) {
    // The component interface has no return code, so a scripted failure reaches the caller as an
    // exception, after the call was logged.
    if (chamada("AtivaComponente", {QString::number(modelo), porta}) != 1)
        throw fiscal::FalhaECF(QStringLiteral("ECF não encontrado"));
}
void ImpressoraFiscalRoteiro::DesativaComponente() {
    // The answer is dropped: a code scripted for this call is used up but raises nothing.
    chamada("DesativaComponente");
}
void ImpressoraFiscalRoteiro::CorrigeEstadoErro(bool reducaoZ) {
    if (chamada("CorrigeEstadoErro", {reducaoZ ? QStringLiteral("true") : QStringLiteral("false")}) != 1)
        throw fiscal::FalhaECF(QStringLiteral("Estado não corrigido"));
    // Reached only when the repair succeeded; after a failed one `estadoComponente` stays as the
    // test set it.
    estadoComponente = fiscal::EstadoECF::Livre;
}
void ImpressoraFiscalRoteiro::GeraCAT52(const QDate& de, const QDate& ate, const QString& pasta) {
    // The dates are logged as day/month/year, 5 March 2026 as "05/03/2026". Nothing is written
    // into `pasta`.
    const QString f = QStringLiteral("dd/MM/yyyy");
    if (chamada("GeraCAT52", {de.toString(f), ate.toString(f), pasta}) != 1)
        throw fiscal::FalhaECF(QStringLiteral("Arquivos não gerados"));
}
void ImpressoraFiscalRoteiro::MudaHorarioVerao() {
    // Has its own queue: answers scripted for ProgramaHorarioVerao do not touch this call.
    if (chamada("MudaHorarioVerao") != 1)
        throw fiscal::FalhaECF(QStringLiteral("Horário não mudado"));
}

} // namespace tulvar::test
