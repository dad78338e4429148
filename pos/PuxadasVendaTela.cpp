/*
 * Connects the sale screen's pull buttons and document field to the free functions that copy a
 * consignment, quote, service order or table or room account into the sale. A click takes a
 * snapshot of the screen with Venda, passes it on with the callbacks from Dialogos, and then
 * applies the result to the screen's fields, the focus and, if rows were pulled, the grids through
 * Mostra. The object keeps no sale data of its own: apart from the typed-document flag, its state
 * lives in the form it refers to. The form must already have built its bar and header when this
 * object is constructed.
 */
#include "pos/PuxadasVendaTela.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/ContaMesaVenda.h"
#include "pos/GradeVenda.h"
#include "pos/ItensVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/PuxaCondicionalVenda.h"
#include "pos/PuxaOSVenda.h"
#include "pos/PuxaOrcamentoVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "pos/uFrmPesquisaOrcamentosVenda.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace tulvar::pos {

// The form is also the QObject parent, so it deletes this object and tela_ stays valid for as long
// as the slots can run.
TPuxadasVendaTela::TPuxadasVendaTela(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    TBarraAcoesVenda* b = tela_.Barra;
    b->PuxarCondicional->setToolTip(QStringLiteral("Puxar condicional"));
    b->PuxarOrcamento->setToolTip(QStringLiteral("Puxar Orçamento"));
    b->puxaros->setToolTip(QStringLiteral("Puxar Ordem de Serviço"));
    for (QPushButton* p : {b->PuxarCondicional, b->PuxarOrcamento, b->puxaros})
        p->setEnabled(true);
    ui::connectGuarded(b->PuxarCondicional, &QPushButton::clicked, this, [this] { PuxarCondicionalClick(); });
    ui::connectGuarded(b->PuxarOrcamento, &QPushButton::clicked, this, [this] { PuxarOrcamentoClick(); });
    ui::connectGuarded(b->puxaros, &QPushButton::clicked, this, [this] { puxarosClick(); });
    // An order number typed into the document field (not one set by the program) loads the order.
    QLineEdit* documento = tela_.Cabecalho->documento;
    ui::connectGuarded(documento, &QLineEdit::textEdited, this, [this] { documentoDigitado_ = true; });
    // Qt emits editingFinished on Enter and also when the field loses focus, typed in or not, so
    // this signal alone can't tell that a number was entered.
    ui::connectGuarded(documento, &QLineEdit::editingFinished, this, [this] { documentoEditado(); });
}

TVendaPuxada TPuxadasVendaTela::Venda() const {
    TVendaPuxada v;
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    bool ok = false;
    // codigoCliente stays empty when the field is blank or not a number. The lookups then turn
    // that into 0 with value_or(0).
    const qint64 cliente = c->codigo_cliente->text().trimmed().toLongLong(&ok);
    if (ok)
        v.codigoCliente = cliente;
    v.nomeCliente = c->nome_cliente->text();
    v.np = c->Documento();
    v.tipo = c->TipoVenda();
    v.ModoArredondar = tela_.ModoArredondar.trimmed();
    v.descontoVisivel = tela_.Produtos->ColunaVisivel(QStringLiteral("GridTmpVendas2_desconto"));
    v.tipoNegocio = tela_.TipoNegocio();
    v.numeroMesa = tela_.NumeroMesa;
    // AtivarAviso is read at this moment, so a change made to it after the snapshot doesn't reach
    // the pull.
    v.estoque = ParametrosEstoque(tela_.ParametrosVenda, tela_.ParametrosProdutos, tela_.AtivarAviso);
    v.hoje = Clock::today();
    return v;
}

TDialogosPuxada TPuxadasVendaTela::Dialogos() {
    TDialogosPuxada d;
    d.informacao = [](const QString& t) { Aviso(t); };
    d.alerta = [](const QString& t) { Alerta(t); };
    d.pergunta = [this](const QString& t) { return tela_.perguntaSim(t); };
    d.entraCodigo = [this](qint64 pk, const QString& codigo) { tela_.Itens->EntraCodigo(pk, codigo); };
    // The window repaints between lines; keys and clicks wait until the pull is over.
    d.eventos = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The stock callbacks are assigned from the ones above and must come after them, or they would
    // be empty.
    d.estoque.informacao = d.informacao;
    d.estoque.aviso = d.alerta;
    d.estoque.pergunta = d.pergunta;
    return d;
}

// The pulls work on the connection and the work tables, not on the grids, so new rows appear only
// once both models are reloaded.
void TPuxadasVendaTela::Mostra() {
    tela_.Produtos->Modelo()->Recarrega();
    tela_.Servicos->Modelo()->Recarrega();
    tela_.MostraCabecalho();
    tela_.TotalizaVenda();
}

// Shared by the consignment and service order lookups. `colunas` must include numero, which is
// read back as the result, and `titulos` must follow the same column order. Cancelling gives
// nullopt, not 0.
std::optional<qint64> TPuxadasVendaTela::PesquisaDocumento(const QString& tabela, const QString& colunas,
                                                           QStringList filtros, const QStringList& titulos,
                                                           const QString& titulo, qint64 codigoCliente) {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("numero");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome_vendedor");
    p.TabelaPesquisa.SelectColunas = {colunas};
    // `filtros` is taken by value so the customer condition can be added to the caller's own. The
    // code itself is bound as pCli and not written into the SQL.
    filtros << QStringLiteral("codigo_cliente = :pCli");
    p.TabelaPesquisa.FiltrarPesquisa = filtros;
    p.ParametrosFiltro = {{QStringLiteral("pCli"), codigoCliente}};
    p.TabelaPesquisa.ValorPadrao = QStringLiteral("%");
    p.GridPesquisa.DescricaoColunas = titulos;
    p.GridPesquisa.NumeroColunas = 0;
    p.TituloPesquisa = titulo;
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = &tela_;
    if (!p.Execute())
        return std::nullopt;
    return p.ResultadoPesquisa().FieldInteger(QStringLiteral("numero"));
}

// The subquery yields 'N' while at least one line is still marked as not returned. When none is
// left it yields NULL, which is not equal to 'N', so a fully returned consignment drops out of the
// list.
std::optional<qint64> TPuxadasVendaTela::PesquisaDadosCondicional(qint64 codigoCliente) {
    return PesquisaDocumento(
        QStringLiteral("condicional1"), QStringLiteral("numero, emissao, total, total_prazo, nome_vendedor"),
        {QStringLiteral("lancado = 'S' and (select devolvido from condicional2 where devolvido = 'N' and "
                        "condicional2.numero = condicional1.numero limit 1) = 'N' ")},
        {QStringLiteral("Número"), QStringLiteral("Emissão"), QStringLiteral("Total"),
         QStringLiteral("Total a Prazo"), QStringLiteral("Vendedor")},
        QStringLiteral("Pesquisa De Condicional"), codigoCliente);
}

std::optional<qint64> TPuxadasVendaTela::PesquisaDadosOS(qint64 codigoCliente) {
    return PesquisaDocumento(
        QStringLiteral("os1"),
        QStringLiteral("numero, emissao, hora_emissao, data_entrega, hora_entrega, total_vista, total_prazo, "
                       "nome_vendedor, descricao_defeito"),
        {QStringLiteral("lancado = 'S'"), QStringLiteral("venda = 'N'")},
        {QStringLiteral("Número"), QStringLiteral("Emissão"), QStringLiteral("Hora"),
         QStringLiteral("Entrega"), QStringLiteral("Hora Entrega"), QStringLiteral("Total à Vista"),
         QStringLiteral("Total a Prazo"), QStringLiteral("Vendedor"), QStringLiteral("Defeito")},
        QStringLiteral("Pesquisa De Ordem Serviço"), codigoCliente);
}

// PuxaCondicional decides everything about the pull; this method only carries its result to the
// screen. The fields of the result are tested one by one because they are independent: a
// consignment number can be stored even when puxou is false.
void TPuxadasVendaTela::PuxarCondicionalClick() {
    tela_.pgProdutoseServicos->setCurrentIndex(0);
    const TVendaPuxada v = Venda();
    const bool pesquisar = tela_.ParametrosVenda.flag(QStringLiteral("PESQUISA_CONDICIONAL")).value_or(false);
    const TResultadoCondicional r = PuxaCondicional(
        tela_.Conexao(), tela_.Tabelas(), v, pesquisar,
        [this, &v] { return PesquisaDadosCondicional(v.codigoCliente.value_or(0)); }, Dialogos());
    if (r.NUMERO_CO)
        tela_.NUMERO_CO = int(*r.NUMERO_CO);
    if (r.semCliente)
        tela_.Cabecalho->codigo_cliente->setFocus();
    if (r.puxou)
        Mostra();
}

void TPuxadasVendaTela::PuxarOrcamentoClick() {
    tela_.pgProdutoseServicos->setCurrentIndex(0);
    const TVendaPuxada v = Venda();
    const TResultadoOrcamento r = PuxaOrcamento(
        tela_.Conexao(), tela_.Tabelas(), v, [this] { return tela_.Menu().VerficaUsuarioGerente(); },
        [this, &v] {
            return PesquisaOrcamentosVenda(&tela_, tela_.Conexao(), v.codigoCliente.value_or(0),
                                           v.nomeCliente, tela_.numeroorcamento);
        },
        Dialogos());
    if (r.semCliente)
        tela_.Cabecalho->codigo_cliente->setFocus();
    if (r.semEscolha)
        tela_.Barra->PuxarOrcamento->setFocus();
    if (!r.puxou)
        return;
    // Stored only after a successful pull, so a cancelled or refused one leaves the earlier quote
    // number in place.
    tela_.numeroorcamento = r.numeroorcamento;
    Mostra();
    // click() acts as a press of Incluir and does nothing if the button is disabled. Mostra
    // totalled the sale before this press, hence the second TotalizaVenda after it.
    tela_.Barra->Incluir->click();
    tela_.TotalizaVenda();
}

// Unlike the other two pulls, this one leaves the current tab as it is. Here 0 stands for no order
// number, and OS_ATIVA is only ever raised, not reset.
void TPuxadasVendaTela::puxarosClick() {
    const TVendaPuxada v = Venda();
    // True only when the parameter is exactly "N", that is, when products without stock are not
    // permitted. A blank value gives false.
    const bool semEstoque =
        tela_.ParametrosVenda.text(QStringLiteral("PERMITIR_PRODUTO_SEM_ESTOQUE")).trimmed() == u"N";
    const TResultadoOS r = PuxaOrdemServico(
        tela_.Conexao(), tela_.Tabelas(), v, semEstoque,
        [this, &v] { return PesquisaDadosOS(v.codigoCliente.value_or(0)); }, Dialogos());
    if (r.NUMERO_OS != 0)
        tela_.NUMERO_OS = r.NUMERO_OS;
    if (r.OS_ATIVA)
        tela_.OS_ATIVA = 1;
    if (r.semCliente)
        tela_.Cabecalho->codigo_cliente->setFocus();
    if (r.puxou)
        Mostra();
}

void TPuxadasVendaTela::CarregaProdutosOSOtica(qint64 documentoosotica) {
    // The pos:: prefix is required: inside the class the plain name finds this method, which hides
    // the free function with four arguments.
    if (pos::CarregaProdutosOSOtica(tela_.Conexao(), tela_.Tabelas(), documentoosotica, Dialogos()))
        Mostra();
}

void TPuxadasVendaTela::documentoEditado() {
    if (!documentoDigitado_)
        return;
    // Cleared before anything else happens, so one edit loads at most once. A dialog opened during
    // the load can take the focus and fire editingFinished again, and that second call must stop
    // at the test above.
    documentoDigitado_ = false;
    // With this parameter on, a typed number is left alone here and no order is loaded.
    if (tela_.ParametrosVenda.flag(QStringLiteral("pesquisa_OS_documento")).value_or(false))
        return;
    bool ok = false;
    const qint64 codigo = tela_.Cabecalho->documento->text().trimmed().toLongLong(&ok);
    if (ok)
        CarregaProdutosOSOtica(codigo);
}

void TPuxadasVendaTela::EfetuarVendaMesa(int numero) {
    CarregaConta(true, numero);
}

void TPuxadasVendaTela::EfetuarVendaApto(int numero) {
    CarregaConta(false, numero);
}

// Common path of EfetuarVendaMesa (`mesa` true) and EfetuarVendaApto (false). On failure the
// window is closed and a Failure reaches the caller, so code after the call must not count on a
// loaded account.
void TPuxadasVendaTela::CarregaConta(bool mesa, int numero) {
    try {
        // Without this flag verificaEstoqueEPontoPedido gives neither the reorder notice nor the
        // no-stock warning. It has to be set back on both the normal and the failing path, or the
        // screen would stay silent for later items.
        tela_.AtivarAviso = false;
        const TEntraCodigoConta entra = [this](qint64 pk, const QString& codigo) {
            tela_.Itens->EntraCodigo(pk, codigo);
        };
        if (mesa)
            CarregaContaMesa(tela_.Conexao(), tela_.Tabelas(), numero, entra);
        else
            CarregaContaApartamento(tela_.Conexao(), tela_.Tabelas(), numero, entra);
        Mostra();
        tela_.AtivarAviso = true;
        tela_.Cabecalho->codigo_cliente->setFocus();
    } catch (const std::exception& e) {
        tela_.AtivarAviso = true;
        // A Failure contributes its own message and details; any other exception has only what(),
        // read as UTF-8, and leaves the details empty.
        const auto* f = dynamic_cast<const Failure*>(&e);
        const QString texto = f ? f->message() : QString::fromUtf8(e.what());
        // The rows copied so far stay; the next start of a sale empties them unless resumed.
        QTimer::singleShot(0, &tela_, [t = &tela_] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(t->parentWidget()))
                sub->close();
            else
                t->close();
        });
        throw Failure(QStringLiteral("Ocorreu um erro inesperado: ") + texto +
                          QStringLiteral("\nOperação cancelada!"),
                      f ? f->details() : QString());
    }
}

} // namespace tulvar::pos
