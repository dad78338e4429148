/*
 * Puts free functions over one installed device and turns its answers into texts for the status
 * bar. Each library call looks up the device, hands it the arguments and passes its code back, or
 * answers -6 when none is installed. The device, the status bar and `iRetorno` are process-wide
 * state shared by the callers. After a call the caller stores the code in `iRetorno` and runs
 * `Analisa_iRetorno_Ok`, which judges that code and then queries the printer again for its flags.
 * Text for the coupon calls is converted to CP1252 on the way out and back.
 */
#include "platform/fiscal/ImpressoraFiscal.h"

#include "platform/core/Format.h"

#include <QLabel>
#include <QPointer>
#include <QStatusBar>

#include <utility>

namespace tulvar::fiscal {

// Starts at 0, a failure code, so `Analisa_iRetorno_Ok` answers false until a caller has stored a
// success. The wrappers below never write it.
int iRetorno = 0;

namespace {

// Without a device every call answers as a printer that is off or not connected.
constexpr int kSemImpressora = -6;

// Owns the device. Being a local static it is built on first use, so a device can be installed
// from another file's static initialization.
std::unique_ptr<DispositivoECF>& Dispositivo() {
    static std::unique_ptr<DispositivoECF> d;
    return d;
}

// The bar belongs to its window. QPointer turns null when the bar is destroyed, so later writes
// find no bar instead of a dangling pointer.
QPointer<QStatusBar>& Barra() {
    static QPointer<QStatusBar> b;
    return b;
}

// Panels are numbered by the order of the bar's direct QLabel children, so inserting a label ahead
// of the first two shifts both texts. Labels nested in another widget are not counted. A missing
// bar or an index out of range gives nullptr.
QLabel* Painel(int painel) {
    QStatusBar* b = Barra();
    if (!b)
        return nullptr;
    const QList<QLabel*> paineis = b->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return painel >= 0 && painel < paineis.size() ? paineis.at(painel) : nullptr;
}

void Escreve(int painel, const QString& texto) {
    if (QLabel* l = Painel(painel))
        l->setText(texto);
}

struct Retorno {
    int codigo;
    const char* mensagem;
};
// Code 1 has no entry, and neither have -9 to -17 and -27; `MensagemRetorno` answers an empty text
// for them.
const Retorno kRetornos[] = {
    {0, "Erro de comunicação !"},
    {-1, "Erro de execução na função. Verifique !"},
    {-2, "Parâmetro inválido !"},
    {-3, "Alíquota não programada !"},
    {-4, "Arquivo BemaFI32.INI não encontrado. Verifique !"},
    {-5, "Erro ao abrir a porta de comunicação !"},
    {-6, "Impressora desligada ou desconectada !"},
    {-7, "Banco não cadastrado no arquivo BemaFI32.ini !"},
    {-8, "Erro ao criar ou gravar no arquivo Retorno.txt ou Status.txt !"},
    {-18, "Não foi possível abrir arquivo INTPOS.001 !"},
    {-19, "Parâmetro diferentes !"},
    {-20, "Transação cancelada pelo Operador !"},
    {-21, "A transação não foi aprovada !"},
    {-22, "Não foi possível terminar a Impressão !"},
    {-23, "Não foi possível terminar a Operação !"},
    {-24, "Forma de pagamento não programada !"},
    {-25, "Totalizador não fiscal não programado !"},
    {-26, "Transação já efetuada !"},
    {-28, "Não há informações para serem impressas !"},
};

// The flags of ST1, then ST2, from the highest bit down.
const char* const kFlagsST1[8] = {"Fim de papel",
                                  "Pouco papel",
                                  "Erro no relógio",
                                  "Impressora em erro",
                                  "Comando não iniciado com ESC",
                                  "Comando inexistente",
                                  "Cupom fiscal aberto",
                                  "Número de parâmetro(s) inválido(s)"};
const char* const kFlagsST2[8] = {"Tipo de parâmetro de comando inválido",
                                  "Memória fiscal lotada",
                                  "Erro na memória RAM",
                                  "Alíquota não programada",
                                  "Capacidade de alíquotas lotada",
                                  "Cancelamento não permitido",
                                  "CNPJ/IE do proprietário não programado",
                                  "Comando não executado"};

// Entry i belongs to bit 128 >> i: a byte of 66 (64 + 2) adds entries 1 and 6, for ST1 "Pouco
// papel" and "Cupom fiscal aberto". It appends, so the order of the calls is the order of the
// messages.
void Flags(int byte, const char* const (&mensagens)[8], QStringList& lista) {
    for (int i = 0; i < 8; ++i)
        if (byte & (128 >> i))
            lista << QString::fromUtf8(mensagens[i]);
}

} // namespace

DispositivoECF::~DispositivoECF() = default;

// The default for devices that leave no report file; a device that does overrides it.
QString DispositivoECF::ArquivoRetorno() const {
    return {};
}

// Takes ownership and destroys the device installed before, so a pointer fetched earlier with
// `ImpressoraFiscal` must not be kept across this call.
void InstalaImpressoraFiscal(std::unique_ptr<DispositivoECF> dispositivo) {
    Dispositivo() = std::move(dispositivo);
}

// Lends the device without giving it away; nullptr when none is installed.
DispositivoECF* ImpressoraFiscal() {
    return Dispositivo().get();
}

int Bematech_FI_AbrePortaSerial() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->AbrePortaSerial() : kSemImpressora;
}

int Bematech_FI_DataHoraImpressora(QString& data, QString& hora) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->DataHoraImpressora(data, hora) : kSemImpressora;
}

// The three values are cleared first, so without a device, or with one that fails before writing
// them, the caller sees no acknowledge (6) and no flags left from an earlier query.
int Bematech_FI_RetornoImpressora(int& ack, int& st1, int& st2) {
    ack = st1 = st2 = 0;
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->RetornoImpressora(ack, st1, st2) : kSemImpressora;
}

// The day and cash calls pass their text on as QString; the CP1252 conversion starts with the
// coupon calls.
int Bematech_FI_AberturaDoDia(const QString& valor, const QString& formaPagamento) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->AberturaDoDia(valor, formaPagamento) : kSemImpressora;
}

int Bematech_FI_Sangria(const QString& valor) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->Sangria(valor) : kSemImpressora;
}

int Bematech_FI_Suprimento(const QString& valor, const QString& formaPagamento) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->Suprimento(valor, formaPagamento) : kSemImpressora;
}

int Bematech_FI_FechamentoDoDia() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->FechamentoDoDia() : kSemImpressora;
}

int Bematech_FI_AbreCupom(const QString& cpfCnpj) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->AbreCupom(ParaCP1252(cpfCnpj)) : kSemImpressora;
}

// `ParaCP1252` yields one byte per UTF-16 unit, so a length limit checked by the device counts
// characters, accented ones included.
int Bematech_FI_VendeItem(const QString& codigo, const QString& descricao, const QString& aliquota,
                          const QString& tipoQuantidade, const QString& quantidade, int casasDecimais,
                          const QString& valor, const QString& tipoDesconto, const QString& desconto) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->VendeItem(ParaCP1252(codigo), ParaCP1252(descricao), ParaCP1252(aliquota),
                            ParaCP1252(tipoQuantidade), ParaCP1252(quantidade), casasDecimais,
                            ParaCP1252(valor), ParaCP1252(tipoDesconto), ParaCP1252(desconto))
             : kSemImpressora;
}

int Bematech_FI_IniciaFechamentoCupom(const QString& acrescimoDesconto, const QString& tipo,
                                      const QString& valor) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->IniciaFechamentoCupom(ParaCP1252(acrescimoDesconto), ParaCP1252(tipo), ParaCP1252(valor))
             : kSemImpressora;
}

int Bematech_FI_EfetuaFormaPagamento(const QString& forma, const QString& valor) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->EfetuaFormaPagamento(ParaCP1252(forma), ParaCP1252(valor)) : kSemImpressora;
}

int Bematech_FI_TerminaFechamentoCupom(const QString& mensagem) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->TerminaFechamentoCupom(ParaCP1252(mensagem)) : kSemImpressora;
}

// `numero` goes both ways: its content is handed to the device as the starting buffer and the
// buffer is copied back whatever the code. The caller must look at the code before using the
// number.
int Bematech_FI_NumeroCupom(QString& numero) {
    DispositivoECF* d = ImpressoraFiscal();
    if (!d)
        return kSemImpressora;
    QByteArray n = ParaCP1252(numero);
    const int r = d->NumeroCupom(n);
    numero = DeCP1252(n);
    return r;
}

int Bematech_FI_AbreComprovanteNaoFiscalVinculado(const QString& forma, const QString& valor,
                                                  const QString& cupom) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->AbreComprovanteNaoFiscalVinculado(ParaCP1252(forma), ParaCP1252(valor), ParaCP1252(cupom))
             : kSemImpressora;
}

int Bematech_FI_UsaComprovanteNaoFiscalVinculado(const QString& texto) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->UsaComprovanteNaoFiscalVinculado(ParaCP1252(texto)) : kSemImpressora;
}

// Same round trip as `Bematech_FI_NumeroCupom`; the blanks the caller puts in `aliquotas` reach
// the device as its buffer.
int Bematech_FI_RetornoAliquotas(QString& aliquotas) {
    DispositivoECF* d = ImpressoraFiscal();
    if (!d)
        return kSemImpressora;
    QByteArray a = ParaCP1252(aliquotas);
    const int r = d->RetornoAliquotas(a);
    aliquotas = DeCP1252(a);
    return r;
}

int Bematech_FI_FechaComprovanteNaoFiscalVinculado() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->FechaComprovanteNaoFiscalVinculado() : kSemImpressora;
}

int Bematech_FI_LeituraX() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->LeituraX() : kSemImpressora;
}

int Bematech_FI_AcionaGaveta() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->AcionaGaveta() : kSemImpressora;
}

int Bematech_FI_ProgramaHorarioVerao() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->ProgramaHorarioVerao() : kSemImpressora;
}

int Bematech_FI_LeituraMemoriaFiscalData(const QString& de, const QString& ate) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->LeituraMemoriaFiscalData(ParaCP1252(de), ParaCP1252(ate)) : kSemImpressora;
}

int Bematech_FI_LeituraMemoriaFiscalReducao(const QString& de, const QString& ate) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->LeituraMemoriaFiscalReducao(ParaCP1252(de), ParaCP1252(ate)) : kSemImpressora;
}

int Bematech_FI_RelatorioTipo60Mestre() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->RelatorioTipo60Mestre() : kSemImpressora;
}

int Bematech_FI_CancelaCupom() {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->CancelaCupom() : kSemImpressora;
}

int Bematech_FI_RelatorioGerencial(const QString& texto) {
    DispositivoECF* d = ImpressoraFiscal();
    return d ? d->RelatorioGerencial(ParaCP1252(texto)) : kSemImpressora;
}

QString ArquivoRetornoImpressora() {
    const DispositivoECF* d = ImpressoraFiscal();
    return d ? d->ArquivoRetorno() : QString();
}

namespace {
// 0x80 to 0x9F of Windows 1252; 0 where the code page has no character. Those five bytes stand
// for the control characters of the same number, as Windows reads them, so every byte of a file
// comes back as it was.
const char16_t kCP1252Altos[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QByteArray ParaCP1252(const QString& texto) {
    QByteArray b;
    b.reserve(texto.size());
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        // Units whose number is also their byte: ASCII, 0xA0 to 0xFF, and the five holes of the
        // table. The table lookup is reached only from 0x80 on, so its index cannot go negative.
        // U+0081 passes as byte 0x81, while U+0080 does not, because that byte is the euro sign.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u < 0xA0 && !kCP1252Altos[u - 0x80])) {
            b += char(u);
            continue;
        }
        char c = '?';
        // The position in the table gives the byte: the euro sign (0x20AC) is entry 0 and becomes
        // 0x80, the right single quote (0x2019) is entry 18 and becomes 0x92.
        for (int i = 0; i < 32; ++i)
            if (kCP1252Altos[i] && kCP1252Altos[i] == u)
                c = char(0x80 + i);
        b += c;
    }
    return b;
}

// The reverse of `ParaCP1252`: one character for each byte, so no byte is refused or lost.
QString DeCP1252(const QByteArray& texto) {
    QString s;
    s.reserve(texto.size());
    for (const char c : texto) {
        // Plain char may be signed; without the cast a byte such as 0xE9 would be negative and
        // give the wrong character.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            s += kCP1252Altos[b - 0x80] ? QChar(kCP1252Altos[b - 0x80]) : QChar(b);
        else
            s += QChar(b);
    }
    return s;
}

// Halves go to the even digit: 0.125 gives "0,12" and 0.135 gives "0,14".
QString ValorImpressoraFiscal(const Decimal& valor) {
    return formatDecimalPlain(valor, 2, Rounding::HalfEven);
}

QString MensagemRetorno(int codigo) {
    for (const Retorno& r : kRetornos)
        if (r.codigo == codigo)
            return QString::fromUtf8(r.mensagem);
    return {};
}

// Only the low eight bits of each value are looked at; two zeros give an empty list.
QStringList MensagensStatus(int st1, int st2) {
    QStringList lista;
    Flags(st1, kFlagsST1, lista);
    Flags(st2, kFlagsST2, lista);
    return lista;
}

// The code of the query is dropped on purpose: the acknowledge value alone decides whether the
// flags count. An empty list therefore means either no flag set or no acknowledge.
void Analisa_Retorno_Impressora(QStringList& lista) {
    lista.clear();
    int ack = 0, st1 = 0, st2 = 0;
    Bematech_FI_RetornoImpressora(ack, st1, st2);
    if (ack == 6)
        lista = MensagensStatus(st1, st2);
}

// Each message brings two leading blanks and a three-character tail, and the final chop removes
// the last tail: two messages give "  Fim de papel  -  Pouco papel".
QString Tratar_Retorno_Impressora(const QStringList& lista) {
    if (lista.isEmpty())
        return QStringLiteral("  Ok");
    QString texto;
    for (const QString& m : lista)
        texto += QStringLiteral("  ") + m + QStringLiteral("  -");
    texto.chop(3);
    return texto;
}

// Queries the printer on each call and compares whole messages, not parts of them, so the
// condition must be spelled as in the flag tables, accents included.
bool ChecaStatus(const QString& condicao) {
    QStringList lista;
    Analisa_Retorno_Impressora(lista);
    const QString procurada = condicao.trimmed().toUpper();
    for (const QString& m : lista)
        if (m.trimmed().toUpper() == procurada)
            return true;
    return false;
}

// Judges the code already stored, so a caller that forgets to store it gets the verdict of the
// call before. Panel 1 is emptied first so that a success leaves no old error on show.
bool Analisa_iRetorno_Ok() {
    Escreve(1, QString());
    const bool ok = iRetorno == 1;
    if (!ok)
        Escreve(1, MensagemRetorno(iRetorno));
    // The status is read after successes too, since a printer can carry out a command and still
    // report, say, little paper.
    QStringList lista;
    Analisa_Retorno_Impressora(lista);
    Escreve(0, QStringLiteral("Status Impressora:") + Tratar_Retorno_Impressora(lista));
    // The bar is painted before the caller goes on (a refusal returns to a waiting cashier);
    // the event loop is not run here, so no other click is handled in the middle of a booking.
    if (QStatusBar* b = Barra())
        b->repaint();
    return ok;
}

// Only remembers the bar, without taking ownership; nullptr detaches it.
void DefineStatusImpressora(QStatusBar* barra) {
    Barra() = barra;
}

QString TextoPainelStatusImpressora(int painel) {
    const QLabel* l = Painel(painel);
    return l ? l->text() : QString();
}

} // namespace tulvar::fiscal
