// The settlement screen's marks on the installments, the cash drawer, the statement and the
// purchase behind an installment.

#include "cash/ComprovanteCaixa.h"
#include "platform/core/Format.h"
#include "receivables/ExtratoRecebimento.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelBaixasRecebimento.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmRecebimentoConta4.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::receivables;

// Called after the changed rows are in the model: it reports them through linhasAlteradas, then
// recomputes the totals, which would be stale if this ran first.
void TFrmRecebimentoConta::Marcou(const QList<int>& linhas) {
    Receber->linhasAlteradas(linhas);
    TotalizaContas();
}

// Common path of the full payment, the reversal and the double click, which differ only in the
// function passed as marca. It works on a copy of the installment and does nothing without a
// current row.
void TFrmRecebimentoConta::MarcaLinha(const std::function<void(TParcelaReceber&)>& marca) {
    const std::optional<int> linha = LinhaAtual();
    if (!linha)
        return;
    // Written first: a row the database refused keeps its mark on the screen as it was.
    TParcelaReceber p = Receber->parcelas().at(*linha);
    marca(p);
    GravaMarcas(Conexao(), {p});
    Receber->parcela(*linha) = p;
    Marcou({*linha});
}

void TFrmRecebimentoConta::baixar_totalClick() {
    MarcaLinha(BaixarTotal);
}

void TFrmRecebimentoConta::estornar_baixaClick() {
    MarcaLinha(EstornarBaixa);
}

void TFrmRecebimentoConta::GridReceberDBTableView1CellDblClick() {
    MarcaLinha(AlternaBaixa);
}

void TFrmRecebimentoConta::baixar_parcialClick() {
    const std::optional<int> linha = LinhaAtual();
    if (!linha)
        return;
    TPainelBaixasRecebimento* b = Painel3;
    const std::optional<Decimal> valor = parseScreenDecimal(b->valor_parcial->text());
    // An empty date is allowed: it reaches BaixarParcial as nullopt.
    const std::optional<QDate> vencimento = parseScreenDate(b->novo_vencimento->text());
    TParcelaReceber p = Receber->parcelas().at(*linha);
    // p is a copy, so a refusal leaves the model untouched. A missing amount is refused before
    // BaixarParcial runs; 10.005 would reach it as 10.00.
    if (!valor || !BaixarParcial(p, valor->rounded(2, Rounding::HalfEven), vencimento)) {
        Alerta(QStringLiteral("Valor Parcial Inválido !"));
        b->valor_parcial->setFocus();
        return;
    }
    GravaMarcas(Conexao(), {p});
    Receber->parcela(*linha) = p;
    Marcou({*linha});
    b->valor_parcial->setText(QStringLiteral("0"));
    b->novo_vencimento->clear();
    GridReceber->setFocus();
    // Moves on to the next installment; on the last row the selection stays.
    if (*linha + 1 < Receber->rowCount())
        GridReceber->setCurrentIndex(Receber->index(*linha + 1, 0));
}

void TFrmRecebimentoConta::baixar_valorClick() {
    if (Receber->rowCount() == 0)
        return;
    TPainelBaixasRecebimento* b = Painel3;
    // Blank text becomes nullopt and text such as "abc" becomes -1, so BaixarValor can tell a
    // missing amount from an unusable one.
    const QString texto = b->valor_baixar->text().trimmed();
    // Text that is not an amount is refused as an amount out of range.
    const std::optional<Decimal> valor =
        texto.isEmpty() ? std::nullopt
                        : std::optional(parseScreenDecimal(texto).value_or(Decimal::fromInt(-1)));
    // A working copy that BaixarValor marks; the model keeps its rows until the database has
    // accepted them. The total is computed from the copy before any mark is set.
    QList<TParcelaReceber> parcelas = Receber->parcelas();
    const TResultadoBaixaValor r =
        BaixarValor(parcelas, valor, receivables::TotalizaContas(parcelas).total_receber);
    if (r.situacao != TBaixaValor::Feita) {
        Alerta(r.situacao == TBaixaValor::NaoInformado ? QStringLiteral("Valor Baixar Não Informado !")
                                                       : QStringLiteral("Valor Baixar Inválido !"));
        b->valor_baixar->setFocus();
        return;
    }
    // r.alteradas holds row indexes valid in both lists, so only the rows that changed are written
    // and copied back.
    QList<TParcelaReceber> marcadas;
    for (int i : r.alteradas)
        marcadas << parcelas.at(i);
    GravaMarcas(Conexao(), marcadas);
    for (int i : r.alteradas)
        Receber->parcela(i) = parcelas.at(i);
    Marcou(r.alteradas);
    b->valor_baixar->clear();
    // A disabled button cannot take the focus, so the grid gets it instead.
    if (b->fechar_conta->isEnabled())
        b->fechar_conta->setFocus();
    else
        GridReceber->setFocus();
}

void TFrmRecebimentoConta::valor_parcialExit() {
    if (Painel3->valor_parcial->text().trimmed().isEmpty())
        Painel3->valor_parcial->setText(QStringLiteral("0"));
}

void TFrmRecebimentoConta::novo_vencimentoExit() {
    QLineEdit* e = Painel3->novo_vencimento;
    // A blank new due date is allowed and passes without a message.
    if (e->text().trimmed().isEmpty() || parseScreenDate(e->text()))
        return;
    Alerta(QStringLiteral("Data Inválida !"));
    e->clear();
    e->setFocus();
}

void TFrmRecebimentoConta::abrir_gavetaClick() {
    // ecf is tested for being set before it is called. When it answers true the method ends here,
    // with or without abreGavetaFiscal, and the cash printer is not used.
    if (Ambiente().ecf && Ambiente().ecf()) {
        if (Ambiente().abreGavetaFiscal)
            Ambiente().abreGavetaFiscal();
        return;
    }
    TImpressoraCaixa impressora;
    impressora.impressora = Parametros.text(QStringLiteral("impressora"));
    impressora.porta = Parametros.text(QStringLiteral("porta"));
    // The drawer call stands on the left, so it runs whatever the gaveta parameter says; the
    // parameter only decides whether the message appears.
    if (AbreGavetaImpressora(impressora) && Parametros.text(QStringLiteral("gaveta")).trimmed() == u"S")
        Alerta(QStringLiteral("Gaveta Aberta !"));
}

void TFrmRecebimentoConta::imprimir_extratoClick() {
    const std::optional<int> linha = LinhaAtual();
    // The installment's number is kept instead of its row, so the selection can be found again
    // after printing even if its position changed; 0 stands for no current row.
    const qint64 lancamento = linha ? Receber->parcelas().at(*linha).lancamento : 0;
    TDadosExtrato d;
    d.titulo = windowTitle();
    d.codigo_cliente = Panel1->codigo_cliente->text().trimmed();
    d.nome_cliente = Panel1->nome_cliente->text();
    d.codigo_vendedor = Panel1->codigo_vendedor->text().trimmed();
    d.nome_vendedor = Panel1->nome_vendedor->text();
    d.empresa = Ambiente().empresa;
    d.logo = Ambiente().logo;
    ImprimeExtrato(Conexao(), Estacao(), d, Receber->parcelas(), Ambiente().parametrosNFE, this);
    if (const std::optional<int> volta = Receber->linhaDoLancamento(lancamento))
        GridReceber->setCurrentIndex(Receber->index(*volta, 0));
}

void TFrmRecebimentoConta::OQueComprou1Click() {
    const std::optional<int> linha = LinhaAtual();
    if (!linha)
        return;
    // exec blocks until the window closes, so the window can live on the stack.
    TFrmRecebimentoConta4 janela(Conexao(), Receber->parcelas().at(*linha).documento, Ambiente().skin, this);
    janela.exec();
}
