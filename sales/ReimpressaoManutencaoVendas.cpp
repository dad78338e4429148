/*
 * Chooses which documents of a stored sale to print again, from the kind of business and the
 * sale's np. An optical shop gets both receipt copies unasked; otherwise one read of vendas1
 * decides which questions are put, and Executa runs the function supplied for each accepted one.
 */
#include "sales/ReimpressaoManutencaoVendas.h"

#include "shell/funcoes_mensagens.h"

#include <exception>

namespace tulvar::sales {

const char* const kFalhaImpressaoOtica =
    "Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima novamente!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Runs a printing piece, or says that it is not part of this version yet.
template <typename F, typename... A> void Executa(const F& f, const char* oque, A... a) {
    // An empty std::function throws when called, so it is tested first and the user is told
    // instead.
    if (!f) {
        Alerta(S("A impressão ") + S(oque) + S(" ainda não está disponível nesta versão."));
        return;
    }
    f(a...);
}

} // namespace

void ImprimirVendaLista(db::Connection& c, std::optional<qint64> numero, const TServicosReimpressao& s) {
    if (!numero)
        return;
    if (s.tipoNegocio == 2) {
        try {
            Executa(s.ImprimirVendaOtica, "do recibo da ótica", *numero, 1);
            // Both copies share one try: when copy 1 throws, copy 2 is not attempted and a single
            // alert appears.
            Executa(s.ImprimirVendaOtica, "do recibo da ótica", *numero, 2);
        } catch (const std::exception&) {
            Alerta(S(kFalhaImpressaoOtica));
        }
        return;
    }
    const db::Result v =
        c.exec(S("SELECT np, lancado, boleto FROM vendas1 WHERE numero = :pNum"), {{S("pNum"), *numero}});
    if (v.rows() == 0)
        return;
    const QString np = v.text(0, 0).trimmed();
    const bool lancado = v.text(0, 1).trimmed() == u"S";
    if (np == u"N") {
        if (Pergunta(S("Deseja imprimir NFCe ?")))
            Executa(s.ImprimirNFCe, "da NFC-e", *numero);
        return;
    }
    if (np == u"S") {
        if (Pergunta(S("Deseja imprimir cupom SAT ?")))
            Executa(s.ImprimirExtratoSat, "do extrato do SAT", *numero, lancado);
        // The order is offered beside the extract only for a booked sale, whatever the answer
        // about the extract was.
        if (lancado && Pergunta(S("Deseja imprimir pedido ?")))
            Executa(s.ImprimirVenda, "da venda", *numero);
        return;
    }
    if (Pergunta(S("Deseja imprimir pedido ?")))
        Executa(s.ImprimirVenda, "da venda", *numero);
    // Reached only when np is neither N nor S; refusing the order does not skip this question.
    if (v.text(0, 2).trimmed() == u"S" && Pergunta(S("Deseja imprimir o(s) Boleto(s) ?")))
        Executa(s.ImprimirBoletos, "dos boletos", *numero);
}

} // namespace tulvar::sales
