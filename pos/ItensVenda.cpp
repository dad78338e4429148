/*
 * Connects the product grid of the sale screen to the rules that work on the station's product
 * work table. An edited cell reaches a handler registered on the grid's model; the handler turns
 * the row into its primary key, hands key and text to a rule function, then reloads the model,
 * restores the cursor and acts on the result. Focus requests can outlive the edit: they wait as
 * flags and are spent by the focused-cell handler, which clears each one as it takes it. The
 * scale-label line and the typed line total are each held twice, as a screen flag and as a private
 * member, and the two must be kept in step.
 */
#include "pos/ItensVenda.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/DelegadoPesquisaVenda.h"
#include "pos/InicioVenda.h"
#include "pos/LinhaVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/ReservaOrcamento.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace tulvar::pos {

namespace {

const QString kCodigo = QStringLiteral("GridTmpVendas2_codigo_produto");
const QString kQtd = QStringLiteral("GridTmpVendas2_qtd");
const QString kValorUn = QStringLiteral("GridTmpVendas2_valor_un");
const QString kValorTotal = QStringLiteral("GridTmpVendas2_valor_total");
const QString kPesquisar = QStringLiteral("Tecle [F6] Para Pesquisar");

} // namespace

// The products page must exist before this object is built, because Pagina() dereferences it here.
// The two hooks set first are public, so they can be replaced later; the dialogs call them through
// the member and pick up the replacement.
TItensVenda::TItensVenda(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    AutorizacaoGerente = [this] { return tela_.Menu().VerficaUsuarioGerente(); };
    EscolheTabela = [this](qint64 codigo) { return EscolheTabelaPreco(&tela_, tela_.Conexao(), codigo); };
    TModeloGradeVenda* m = Pagina().Modelo();
    m->defineTratador(
        kCodigo,
        [this](int l, const QString& t) { GridTmpVendas2_codigo_produtoPropertiesEditValueChanged(l, t); },
        true);
    m->defineTratador(
        kQtd, [this](int l, const QString& t) { GridTmpVendas2_qtdPropertiesEditValueChanged(l, t); });
    m->defineTratador(kValorUn, [this](int l, const QString& t) {
        GridTmpVendas2_valor_unPropertiesEditValueChanged(l, t);
    });
    m->defineTratador(kValorTotal, [this](int l, const QString& t) {
        GridTmpVendas2_valor_totalPropertiesEditValueChanged(l, t);
    });
    // The first function decides whether a line has a hint, the second builds its text. Empty or
    // non-numeric code text converts to 0, so a kit line whose code is not filled in yet gets no
    // hint.
    m->defineDica(
        QStringLiteral("GridTmpVendas2_nome_produto"),
        [m](int l) {
            return m->valor(l, QStringLiteral("tipo")).trimmed() == u"K" &&
                   m->valor(l, QStringLiteral("codigo_produto")).toLongLong() > 0;
        },
        [this](int l) { return InformaProdutosKit(l).value_or(QString()); });
    TTabelaVenda* g = Pagina().Grid();
    g->setItemDelegateForColumn(
        Coluna("GridTmpVendas2_codigo_produto"),
        new TDelegadoPesquisaVenda([this] { GridTmpVendas2_codigo_produtoPropertiesButtonClick(); }, this,
                                   this));
    g->installEventFilter(this);
    // The row handler runs before the cell handler, so the scale flag, typed total and line lock
    // already belong to the new line when focus is handled. Going from row 2 to row 3 runs both;
    // going from quantity to unit price within row 3 runs only the second. An invalid index has
    // row and column -1, which is how "no previous cell" arrives.
    ui::connectGuarded(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& anterior) {
                           if (atual.row() != anterior.row())
                               GridTmpVendas2DBTableView1FocusedRecordChanged();
                           GridTmpVendas2DBTableView1FocusedItemChanged(anterior.column(), atual.column());
                       });
}

TPaginaProdutosVenda& TItensVenda::Pagina() const {
    return *tela_.Produtos;
}

int TItensVenda::Coluna(const char* nome) const {
    return Pagina().Modelo()->coluna(QLatin1String(nome));
}

// Zero is the "no scale line" value of linhaBalanca_, so a line without a key must not match it.
bool TItensVenda::LinhaBalanca(qint64 pk) const {
    return tela_.PRODUTO_BALANCA && pk != 0 && pk == linhaBalanca_;
}

// The reference is to the member itself, so a change made through it is what the quantity and
// total handlers see when they set the screen's flag from has_value().
std::optional<Decimal>& TItensVenda::Informado() {
    // A new sale clears the screen's flag; the quantity it stood for goes with it.
    if (!tela_.InformouTotal)
        informouTotal_.reset();
    return informouTotal_;
}

// Built afresh for each code entry, so a changed setting applies from the next one. The table
// number belongs to the sale and not to the settings rows, hence the separate assignment.
TParametrosItem TItensVenda::Parametros() const {
    TParametrosItem p =
        ParametrosItem(tela_.ParametrosVenda, tela_.ParametrosBalanca, tela_.ParametrosProdutos,
                       tela_.TipoNegocio(), tela_.ModoArredondar, tela_.AtivarAviso);
    p.numeroMesa = tela_.NumeroMesa;
    return p;
}

// Besides the settings, the line rules are told whether the discount and ml columns are showing at
// the moment of the edit.
TParametrosEdicao TItensVenda::ParametrosLinha() const {
    TParametrosEdicao p = ParametrosEdicao(tela_.ParametrosVenda, tela_.ParametrosProdutos,
                                           tela_.TipoNegocio(), tela_.ModoArredondar, tela_.AtivarAviso,
                                           Pagina().ColunaVisivel(QStringLiteral("GridTmpVendas2_desconto")),
                                           Pagina().ColunaVisivel(QStringLiteral("GridTmpVendas2_ml")));
    p.numeroMesa = tela_.NumeroMesa;
    return p;
}

// The date is read at each entry, so a sale left open past midnight uses the new day.
TVendaItem TItensVenda::Venda() const {
    return {tela_.Cabecalho->Documento(), tela_.Cabecalho->TipoVenda(), Clock::today()};
}

TAvisosEstoque TItensVenda::AvisosEstoque() {
    TAvisosEstoque a;
    a.informacao = [](const QString& t) { Aviso(t); };
    a.aviso = [](const QString& t) { Alerta(t); };
    a.pergunta = [this](const QString& t) { return tela_.perguntaSim(t); };
    return a;
}

TDialogosItem TItensVenda::Dialogos() {
    TDialogosItem d;
    // The grid shows the line as the rule left it (an emptied line) while the message is read.
    d.alerta = [this](const QString& t) {
        Pagina().Modelo()->Releia();
        Alerta(t);
    };
    d.pergunta = [this](const QString& t) { return tela_.perguntaSim(t); };
    d.tabelaPreco = [this](qint64 codigo) { return EscolheTabela(codigo); };
    d.estoque = AvisosEstoque();
    return d;
}

TDialogosEdicao TItensVenda::DialogosLinha() {
    TDialogosEdicao d;
    d.alerta = [](const QString& t) { Alerta(t); };
    d.informacao = [](const QString& t) { Aviso(t); };
    d.gerente = [this] { return AutorizacaoGerente(); };
    d.estoque = AvisosEstoque();
    return d;
}

// No totals means the rule did not compute any, and the labels keep what they show instead of
// going to zero. Halves round to the even digit: 10.125 shows as 10.12 and 10.135 as 10.14.
void TItensVenda::MostraTotais(const std::optional<TTotaisVenda>& t) {
    if (!t)
        return;
    tela_.Barra->sub_total->setText(formatDecimal(t->sub_total, 2, Rounding::HalfEven));
    tela_.Barra->subtotal_datasus->setText(formatDecimal(t->datasus, 2, Rounding::HalfEven));
}

// Reloads the grid and puts the cursor back by position. The edit may have removed lines, so the
// row is clamped: row 4 of a grid that now has 4 rows becomes row 3. An empty grid has no cell to
// go to.
void TItensVenda::Releia(int linha, int coluna) {
    TModeloGradeVenda* m = Pagina().Modelo();
    TTabelaVenda* g = Pagina().Grid();
    m->Releia();
    if (m->rowCount() == 0)
        return;
    const QModelIndex i = m->index(std::clamp(linha, 0, m->rowCount() - 1), coluna);
    // Moving the cursor emits currentChanged at once, so the focus handlers run inside this call
    // and can spend flags that are already set.
    if (g->currentIndex() != i)
        g->setCurrentIndex(i);
}

void TItensVenda::EditaCelula(int linha, const QString& coluna) {
    // After the current event: the grid may still be closing the editor it came from.
    QTimer::singleShot(0, this, [this, linha, coluna] {
        ui::guarded([&] {
            TModeloGradeVenda* m = Pagina().Modelo();
            TTabelaVenda* g = Pagina().Grid();
            // Checked when the timer fires, not when the edit was requested, because lines may
            // have been removed in between.
            if (linha < 0 || linha >= m->rowCount())
                return;
            const QModelIndex i = m->index(linha, m->coluna(coluna));
            g->setFocus();
            g->setCurrentIndex(i);
            // Setting the current cell may already have opened its editor, so another is opened
            // only when none is active.
            if (!g->Editando())
                g->edit(i);
        });
    });
}

// Runs the item rule and copies its outcome to the screen, without reloading the grid: the
// handlers here call Releia afterwards. A typed total is forgotten first, since it was given for
// the line's previous content.
TResultadoItem TItensVenda::EntraCodigo(qint64 pk, const QString& codigo) {
    tela_.InformouTotal = false;
    informouTotal_.reset();
    const TResultadoItem r =
        EntraCodigoItem(tela_.Conexao(), tela_.Tabelas(), pk, codigo, Parametros(), Venda(), Dialogos());
    tela_.PRODUTO_BALANCA = r.PRODUTO_BALANCA;
    // Replaced on every entry, so an ordinary code typed over a scale line also removes the mark
    // from it.
    linhaBalanca_ = r.PRODUTO_BALANCA ? pk : 0;
    CodigoNaoEncontrado = r.CodigoNaoEncontrado;
    // Combined with "or" so that a request still waiting from an earlier step is not lost when
    // this result asks for nothing.
    tela_.Focus_vi = tela_.Focus_vi || r.Focus_vi;
    tela_.Focus_Qtd = tela_.Focus_Qtd || r.Focus_Qtd;
    // A code that was not found keeps the values of the last product that was.
    if (r.encontrado) {
        farmaciapopular = r.farmaciapopular;
        qtd_fracionada = r.qtd_fracionada;
    }
    MostraTotais(r.totais);
    if (r.imagem)
        tela_.MostraImagemProduto(*r.imagem);
    return r;
}

// Takes the key before the rule runs, because the row number may point to another line after the
// reload. Focus is then settled in one of three ways: the screen's timer is started, the cursor
// moves to the next cell, or the waiting flags are acted on.
void TItensVenda::GridTmpVendas2_codigo_produtoPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    TTabelaVenda* g = Pagina().Grid();
    if (linha < 0 || linha >= m->rowCount())
        return;
    const int codigo = Coluna("GridTmpVendas2_codigo_produto");
    const TResultadoItem r = EntraCodigo(m->pk(linha), texto);
    Releia(linha, codigo);
    // Taken after the reload, so the comparison below sees only a move made by this method.
    const QModelIndex antes = g->currentIndex();
    if (r.encontrado && !r.Focus_vi && !r.Focus_Qtd) {
        if (r.iniciaTempo) {
            tela_.Tempo->start();
        } else {
            // On to the next cell the operator types into: the unit price when it can be changed.
            const bool preco = m->definicao(Coluna("GridTmpVendas2_valor_un")).editavel;
            g->setCurrentIndex(m->index(g->currentIndex().row(),
                                        Coluna(preco ? "GridTmpVendas2_valor_un" : "GridTmpVendas2_qtd")));
        }
    }
    // A cursor that moved has already run the cell handler through currentChanged. When it stayed,
    // no signal comes, so the handler is called by hand. For an unknown code both columns are then
    // the code column, which reopens its editor and shows the search hint.
    if (g->currentIndex() == antes)
        GridTmpVendas2DBTableView1FocusedItemChanged(codigo, g->currentIndex().column());
}

void TItensVenda::GridTmpVendas2_codigo_produtoPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("produtos");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("ativo = true")};
    p.TabelaPesquisa.SelectColunas = {QStringLiteral(
        "codigo, nome,un, preco_vista, preco_prazo, estoque, codigo_fabricante, nome_fornecedor, "
        "custo, data_inicio_promocao, data_fim_promocao, preco_promocao, aliquota, controlar_grade, "
        "controlar_lote, ncm")};
    // The eight captions follow the order of the first eight columns selected above; a change to
    // one list has to be made in the other.
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"),
                                       QStringLiteral("Produto"),
                                       QStringLiteral("UN"),
                                       QStringLiteral("Preço à Vista"),
                                       QStringLiteral("Preço à Prazo"),
                                       QStringLiteral("Estoque"),
                                       QStringLiteral("Código Fabricante"),
                                       QStringLiteral("Fornecedor")};
    p.GridPesquisa.NumeroColunas = 0;
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("365"), QStringLiteral("100")};
    p.TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
    // A setting that is absent counts as off and gives the simple search.
    p.TipoPesquisa = tela_.ParametrosVenda.flag(QStringLiteral("PESQUISA_AVANCADA_PRODUTOS")).value_or(false)
                         ? pdAvancada
                         : pdSimples;
    p.JanelaPai = &tela_;
    TTabelaVenda* g = Pagina().Grid();
    TModeloGradeVenda* m = Pagina().Modelo();
    // A product chosen before any line was opened gets a line of its own.
    const auto e =
        EscolheNaPesquisa(p, g, m, [this] { IncluiLinhaProduto(tela_.Conexao(), tela_.Tabelas()); });
    if (!e)
        return;
    const int linha = e->linha;
    // The chosen code goes through the same entry as typed text. After it, the next cell's editor
    // is opened directly and iniciaTempo is not consulted, unlike the typed path.
    const TResultadoItem r = EntraCodigo(m->pk(linha), QString::number(e->codigo));
    Releia(linha, Coluna("GridTmpVendas2_codigo_produto"));
    if (r.encontrado && !r.Focus_vi && !r.Focus_Qtd) {
        const bool preco = m->definicao(Coluna("GridTmpVendas2_valor_un")).editavel;
        EditaCelula(g->currentIndex().row(), preco ? kValorUn : kQtd);
    } else {
        GridTmpVendas2DBTableView1FocusedItemChanged(Coluna("GridTmpVendas2_codigo_produto"),
                                                     g->currentIndex().column());
    }
}

// Common end of the quantity, unit price and total edits. The reload comes before the move to the
// unit price, so the row used is the one the clamped cursor ended on.
void TItensVenda::AposEdicao(const TResultadoEdicao& r, int linha, int coluna) {
    MostraTotais(r.totais);
    Releia(linha, coluna);
    TTabelaVenda* g = Pagina().Grid();
    if (r.focoGrade || r.focoValorUn)
        g->setFocus();
    if (r.focoValorUn)
        g->setCurrentIndex(
            Pagina().Modelo()->index(g->currentIndex().row(), Coluna("GridTmpVendas2_valor_un")));
    // Asked after the move: the operator's next move takes the cursor there.
    tela_.Focus_vi = tela_.Focus_vi || r.Focus_vi;
    tela_.Focus_Qtd = tela_.Focus_Qtd || r.Focus_Qtd;
}

void TItensVenda::GridTmpVendas2_qtdPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    const qint64 pk = m->pk(linha);
    const TResultadoEdicao r =
        AlteraQuantidade(tela_.Conexao(), tela_.Tabelas(), pk, ValorDigitado(texto, QStringLiteral("QTD")),
                         Informado(), LinhaBalanca(pk), ParametrosLinha(), DialogosLinha());
    // Informado() discards the stored total whenever this flag is false, so the flag has to follow
    // the member or the next edit would lose it.
    tela_.InformouTotal = informouTotal_.has_value();
    AposEdicao(r, linha, Coluna("GridTmpVendas2_qtd"));
}

// Unlike the quantity and total handlers, this one neither passes nor updates the typed total. The
// rule can ask for a manager's consent through DialogosLinha().
void TItensVenda::GridTmpVendas2_valor_unPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    const qint64 pk = m->pk(linha);
    const TResultadoEdicao r = AlteraValorUnitario(tela_.Conexao(), tela_.Tabelas(), pk,
                                                   ValorDigitado(texto, QStringLiteral("Valor UN")),
                                                   LinhaBalanca(pk), ParametrosLinha(), DialogosLinha());
    AposEdicao(r, linha, Coluna("GridTmpVendas2_valor_un"));
}

void TItensVenda::GridTmpVendas2_valor_totalPropertiesEditValueChanged(int linha, const QString& texto) {
    TModeloGradeVenda* m = Pagina().Modelo();
    if (linha < 0 || linha >= m->rowCount())
        return;
    const TResultadoEdicao r = AlteraValorTotal(tela_.Conexao(), tela_.Tabelas(), m->pk(linha),
                                                ValorDigitado(texto, QStringLiteral("Valor Total")),
                                                Informado(), ParametrosLinha(), DialogosLinha());
    tela_.InformouTotal = informouTotal_.has_value();
    AposEdicao(r, linha, Coluna("GridTmpVendas2_valor_total"));
}

// Spends the waiting focus requests. Each flag is cleared before its cell is opened, because
// opening it moves the cursor and brings control back here; a flag left set would pull the cursor
// back again and again.
void TItensVenda::GridTmpVendas2DBTableView1FocusedItemChanged(int anterior, int atual) {
    tela_.StatusBar->clearMessage();
    TTabelaVenda* g = Pagina().Grid();
    TModeloGradeVenda* m = Pagina().Modelo();
    const int codigo = Coluna("GridTmpVendas2_codigo_produto");
    // Without a current cell the last line stands in. In an empty grid this is -1, which
    // EditaCelula ignores.
    const int linha = g->currentIndex().isValid() ? g->currentIndex().row() : m->rowCount() - 1;
    if (CodigoNaoEncontrado) {
        CodigoNaoEncontrado = false;
        if (anterior == codigo)
            EditaCelula(linha, kCodigo);
        tela_.StatusBar->showMessage(kPesquisar);
    }
    // Leaving the unit price takes the operator to the lot page or the size page when the line
    // calls for it and that tab is visible. Lot is tested first, so a line marked "S" for both
    // goes to the lot page if both tabs are showing.
    if (anterior == Coluna("GridTmpVendas2_valor_un") && anterior != atual) {
        QTabWidget* pg = tela_.pgProdutoseServicos;
        if (m->valor(linha, QStringLiteral("lote")).trimmed() == u"S" && pg->isTabVisible(2)) {
            pg->setCurrentIndex(2);
            tela_.Lote->lote->setFocus();
        } else if (m->valor(linha, QStringLiteral("grade")).trimmed() == u"S" && pg->isTabVisible(3)) {
            pg->setCurrentIndex(3);
            tela_.GradeTamanho->codigo_tamanho->setFocus();
        }
    }
    if (atual == codigo)
        tela_.StatusBar->showMessage(kPesquisar);
    if (tela_.Focus_vi) {
        tela_.Focus_vi = false;
        EditaCelula(linha, kCodigo);
    }
    if (tela_.Focus_Qtd) {
        tela_.Focus_Qtd = false;
        EditaCelula(linha, kQtd);
    }
}

// A typed total belongs to one line, so any change of row drops it. The scale flag is worked out
// again from the remembered key, which turns it back on when the cursor returns to the labelled
// line.
void TItensVenda::GridTmpVendas2DBTableView1FocusedRecordChanged() {
    tela_.InformouTotal = false;
    informouTotal_.reset();
    TTabelaVenda* g = Pagina().Grid();
    TModeloGradeVenda* m = Pagina().Modelo();
    const int linha = g->currentIndex().row();
    tela_.PRODUTO_BALANCA = linha >= 0 && linhaBalanca_ != 0 && m->pk(linha) == linhaBalanca_;
    try {
        const auto r = tela_.Conexao().exec(
            QStringLiteral("select retirar_estoque from parametros_orcamento where estacao = :pEst"),
            {{QStringLiteral("pEst"), tela_.Tabelas().estacao().toInt()}});
        // A missing settings row or a null value counts as "no".
        const bool retirar = r.rows() > 0 && r.flag(0, 0).value_or(false);
        // The flag arrives as text, so both "t" and "true" count as set.
        const bool puxou = linha >= 0 && m->valor(linha, QStringLiteral("puxou_orcamento"))
                                             .trimmed()
                                             .startsWith(u't', Qt::CaseInsensitive);
        bool temPk = false;
        // temPk separates a missing or non-numeric quote key from a real number; without it an
        // empty cell would pass as key 0.
        const qint64 pkOrcamento =
            linha >= 0 ? m->valor(linha, QStringLiteral("pk_orcamentos2")).trimmed().toLongLong(&temPk) : 0;
        // The reservation is looked up only for a line pulled from a quote. For other lines the
        // result is false, which also lifts the lock left by the previous line.
        m->defineSomenteLeitura(
            puxou && pos::OrcamentoReservouEstoque(tela_.Conexao(),
                                                   temPk ? std::optional<qint64>(pkOrcamento) : std::nullopt,
                                                   retirar));
    } catch (const std::exception&) {
        // The lock is a convenience: a failure to read the setting leaves the grid as it was.
    }
}

std::optional<QString> TItensVenda::InformaProdutosKit(int linha) const {
    TModeloGradeVenda* m = Pagina().Modelo();
    const auto qtd = Decimal::parse(m->valor(linha, QStringLiteral("qtd")));
    return pos::InformaProdutosKit(tela_.Conexao(), m->valor(linha, QStringLiteral("tipo")),
                                   m->valor(linha, QStringLiteral("codigo_produto")).toLongLong(),
                                   qtd.value_or(Decimal()));
}

// Returning true consumes F6, so the grid does not handle it as well. With a modifier, or in
// another column, the key goes on as usual.
bool TItensVenda::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier &&
            Pagina().ColunaAtual() == QLatin1String("GridTmpVendas2_codigo_produto")) {
            ui::guarded([this] { GridTmpVendas2_codigo_produtoPropertiesButtonClick(); });
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace tulvar::pos
