// The software fiscal printer as the printer component sees it.

#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"

namespace tulvar::fiscal {

namespace {

constexpr int kBematech = 2;

// Turns a command's integer answer into an exception: whatever is not 1 throws, be it the 0 of a
// closed port or a negative refusal.
void Exige(int codigo, const QString& mensagem) {
    if (codigo != 1)
        throw FalhaECF(mensagem);
}

} // namespace

// Both outcomes are logged before the port is tried, so a 1 in the log means that model and port
// were accepted, while AbrePortaSerial can still fail and throw.
void ImpressoraFiscalSoftware::AtivaComponente(int modelo, const QString& porta) {
    const QString p = porta.trimmed();
    const bool portaOk = p.compare(PortaProcurar(), Qt::CaseInsensitive) == 0 ||
                         p.compare(QStringLiteral("COM1"), Qt::CaseInsensitive) == 0;
    if ((modelo != 0 && modelo != kBematech) || !portaOk) {
        registra(Rotulo("Componente_Ativar", {QString::number(modelo), p}), 0);
        throw FalhaECF(QStringLiteral("Nenhuma impressora fiscal respondeu na porta %1.").arg(p));
    }
    registra(Rotulo("Componente_Ativar", {QString::number(modelo), p}), 1);
    Exige(AbrePortaSerial(), QStringLiteral("A porta da impressora fiscal não abriu."));
}

// The order of the tests sets the priority. A coupon left open since yesterday reads as Venda or
// Pagamento, and RequerZ shows only once it is gone, which is the order CorrigeEstadoErro needs.
EstadoECF ImpressoraFiscalSoftware::EstadoComponente() {
    if (!portaAberta_)
        return EstadoECF::NaoInicializada;
    const Estado e = estado();
    const QDate hoje = Clock::realNow().date();
    if (e.fase == FaseCupom::Itens)
        return EstadoECF::Venda;
    // Subtotal and Pagamento both count as payment, since items are over in either phase.
    if (e.fase != FaseCupom::Fechado)
        return EstadoECF::Pagamento;
    if (e.vinculadoAberto)
        return EstadoECF::Relatorio;
    if (e.ultimaReducao == hoje)
        return EstadoECF::Bloqueada;
    if (e.diaAberto && e.dataMovimento.isValid() && e.dataMovimento < hoje)
        return EstadoECF::RequerZ;
    return EstadoECF::Livre;
}

// Reads the state afresh on each pass. A scripted answer of 1 changes nothing, so the same state
// could come back for ever; the limit of four passes ends that in the final throw.
void ImpressoraFiscalSoftware::CorrigeEstadoErro(bool reducaoZ) {
    // Each step clears one thing; a coupon cancelled may still leave yesterday's Z to make.
    for (int passo = 0; passo < 4; ++passo) {
        switch (EstadoComponente()) {
        case EstadoECF::Livre:
            return;
        case EstadoECF::Venda:
        case EstadoECF::Pagamento:
            Exige(CancelaCupom(), QStringLiteral("O cupom aberto não pôde ser cancelado."));
            break;
        case EstadoECF::Relatorio:
            Exige(FechaComprovanteNaoFiscalVinculado(),
                  QStringLiteral("O comprovante vinculado não pôde ser fechado."));
            break;
        case EstadoECF::RequerZ:
            // A coupon cancelled in an earlier pass stays cancelled even when this throws.
            if (!reducaoZ)
                throw FalhaECF(QStringLiteral("A impressora fiscal aguarda a Redução Z."));
            // The reduction leaves the printer blocked for the rest of the day, as it should be.
            Exige(FechamentoDoDia(), QStringLiteral("A Redução Z pendente não pôde ser feita."));
            // Another pass would find the day blocked and throw, although the repair succeeded.
            return;
        case EstadoECF::Bloqueada:
            throw FalhaECF(QStringLiteral("A impressora fiscal está bloqueada até o fim do dia."));
        // Reached when the port is closed, as EstadoComponente then answers NaoInicializada.
        default:
            throw FalhaECF(QStringLiteral("A impressora fiscal não responde."));
        }
    }
    throw FalhaECF(QStringLiteral("A impressora fiscal não saiu do estado de erro."));
}

void ImpressoraFiscalSoftware::GeraCAT52(const QDate& de, const QDate& ate, const QString& pasta) {
    // Logged with answer 0 before the throw, so the log keeps the period and folder asked for.
    registra(Rotulo("Componente_GerarCAT52", {de.toString(QStringLiteral("dd/MM/yyyy")),
                                              ate.toString(QStringLiteral("dd/MM/yyyy")), pasta}),
             0);
    throw FalhaECF(QStringLiteral("A impressora fiscal do programa não gera arquivos CAT-52."));
}

void ImpressoraFiscalSoftware::MudaHorarioVerao() {
    Exige(ProgramaHorarioVerao(), QStringLiteral("O horário de verão não pôde ser mudado."));
}

} // namespace tulvar::fiscal
