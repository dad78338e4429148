/*
 * Supplies the outside services a sale's booking calls, with answers taken from public fields the
 * test sets. `BancadaLancamento` wires them into `servicos`; each fake notes the call first and
 * only then answers or throws, so failed attempts are counted too. The printing and message fakes
 * also look at the bench's connection to note whether a transaction was open.
 */
#include "tests/support/LancamentoFalso.h"

#include "platform/core/Failure.h"

namespace tulvar::test {

fiscal::RespostaSat SatFalso::ConsultarSAT() {
    ++consultas;
    fiscal::RespostaSat r;
    r.codigo = codigoConsulta;
    r.mensagem = QStringLiteral("SAT em operação");
    return r;
}

fiscal::RespostaSat SatFalso::EnviarDadosVenda(const QByteArray& dadosVenda) {
    ++envios;
    enviado = dadosVenda;
    // Runs after the sending is recorded and before the answer is built, so a hook that changes
    // `codigoVenda` changes this very answer.
    if (duranteEnvio)
        duranteEnvio();
    fiscal::RespostaSat r;
    r.codigo = codigoVenda;
    r.mensagem = mensagem;
    // With any other code the receipt, key and number stay at their defaults.
    if (codigoVenda == 6000) {
        r.cfe = cfe;
        r.chave = chave;
        r.numeroCFe = numeroCFe;
    }
    return r;
}

fiscal::NFCeTransmitida NFCeFalsa::Enviar(qint64 l, bool, bool, bool) {
    ++envios;
    lote = l;
    if (!recusa.isEmpty())
        throw Failure(recusa);
    return resposta;
}

bool ImpressaoFalsa::responde(const pos::TVendaImpressao& venda, int via) {
    // Reads the transaction state from `c_`, the connection given at construction, not from the
    // one passed to the print call.
    chamadas.append({venda.numero, venda.np, venda.linhasLancadas, via, c_.inTransaction()});
    if (falha)
        throw Failure(QStringLiteral("Impressora desligada"));
    return resultado;
}

bool ImpressaoFalsa::ImprimirVenda(db::Connection& c, const pos::TVendaImpressao& venda) {
    const bool r = responde(venda, 0);
    // Written through the caller's connection, so it belongs to whatever transaction is open
    // there.
    if (r && venda.np == u"C")
        c.exec(QStringLiteral("UPDATE vendas1 SET documento = :d WHERE numero = :n"),
               {{QStringLiteral("d"), numeroCupom}, {QStringLiteral("n"), venda.numero}});
    return r;
}

void ImpressaoFalsa::ConcluirVenda(db::Connection&, const pos::TVendaImpressao& venda) {
    concluidas.append({venda.numero, venda.np, venda.linhasLancadas, 0, c_.inTransaction()});
    if (aoConcluir)
        aoConcluir();
}

bool ImpressaoFalsa::ImprimirVendaOtica(db::Connection&, const pos::TVendaImpressao& venda, int via) {
    return responde(venda, via);
}

std::function<void(const pos::TAvisoLancamento&)> AvisosFalsos::funcao() {
    // The function holds a pointer to this object, which must outlive it and not move.
    return [this](const pos::TAvisoLancamento& a) {
        avisos_.append(a);
        if (c_.inTransaction())
            comTransacao_ = true;
    };
}

QStringList AvisosFalsos::textos() const {
    QStringList r;
    for (const auto& a : avisos_)
        r << a.texto;
    return r;
}

const char* const kXmlGeradoFalso = "<CFe><infCFe versaoDadosEnt=\"0.08\"/></CFe>";

void GeradoresFalsos(pos::TServicosLancamento& s, int numeroNfce) {
    s.GerarVendaSAT = [](db::Connection& c, const pos::TTabelasVenda& t) {
        // Has no WHERE: it fills every row of the work table, and none if the header row is not
        // there yet.
        c.exec(QStringLiteral("UPDATE ") + t.sql(pos::TabelaVenda::Vendas1) +
                   QStringLiteral(" SET xml_gerado = :x"),
               {{QStringLiteral("x"), QString::fromUtf8(kXmlGeradoFalso)}});
    };
    s.GerarVendaNFCe = [](db::Connection&, const pos::TTabelasVenda&) {};
    s.AssinarVendaNFCe = [numeroNfce](db::Connection&, const pos::TTabelasVenda&) { return numeroNfce; };
}

// `servicos` points at the bench's own members, so the bench must stay where it was built while a
// booking uses it.
BancadaLancamento::BancadaLancamento(db::Connection& c) : impressao(c), avisos(c) {
    servicos.sat = &sat;
    servicos.nfce = &nfce;
    servicos.impressao = &impressao;
    servicos.componenteBoleto = &titulos;
    servicos.avisar = avisos.funcao();
    servicos.pastaDados = pasta.path();
    GeradoresFalsos(servicos);
}

} // namespace tulvar::test
