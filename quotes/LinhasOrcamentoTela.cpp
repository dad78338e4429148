/*
 * Connects the product and service grids of the quote form to the rules that change a line. An
 * edited cell arrives as a row and a text; the handler checks the row, turns it into the line's
 * key, calls the rule, and Apos then refreshes the totals, the rows and the current cell. Typed
 * codes and lookup picks meet in EntraCodigo and EntraServico, which differ only in where the
 * focus goes next. The form's CodigoNaoEncontrado carries an unknown product code to the focus
 * handler, which reopens the code cell. Editors are opened through EditaCelula, after the current
 * event.
 */
#include "quotes/LinhasOrcamentoTela.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "pos/DelegadoPesquisaVenda.h"
#include "pos/ItemVenda.h"
#include "pos/LinhaVenda.h"
#include "quotes/PaginaLinhasOrcamento.h"
#include "quotes/ServicoOrcamentoRegras.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

namespace tulvar::quotes {

namespace {

const QString kCodigo = QStringLiteral("codigo_produto");
const QString kQtd = QStringLiteral("qtd");
const QString kCodigoServico = QStringLiteral("codigo_servico");
const QString kPesquisar = QStringLiteral("Tecle [F6] Para Pesquisar");

// Only a capital S, with or without blanks around it, counts as yes; an empty text or a small s
// means no.
bool Sim(const TParametros& p, const char* campo) {
    return p.text(QLatin1String(campo)).trimmed() == u"S";
}

} // namespace

// The form must already have its pages, tab widget and status bar, as their signals and models are
// used here. Being a child of the form, this object is deleted along with it.
TLinhasOrcamentoTela::TLinhasOrcamentoTela(TFrmInclusaoOrcamentos& tela) : QObject(&tela), tela_(tela) {
    // Both steps are members called through Dialogos at the moment of need, so assigning another
    // function later takes effect. Without a main menu the manager's approval counts as refused.
    AutorizacaoGerente = [] { return FrmMenu && FrmMenu->VerficaUsuarioGerente(); };
    EscolheTabela = [this](qint64 codigo) { return EscolheTabelaPreco(&tela_, tela_.Conexao(), codigo); };
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    pos::TModeloGradeVenda* m = p.Modelo();
    m->defineTratador(
        p.Nome(kCodigo),
        [this](int l, const QString& t) {
            GridTmpOrcamentos2_codigo_produtoPropertiesEditValueChanged(l, t);
        },
        true);
    m->defineTratador(p.Nome(kQtd), [this](int l, const QString& t) {
        GridTmpOrcamentos2_qtdPropertiesEditValueChanged(l, t);
    });
    m->defineTratador(p.Nome(QStringLiteral("valor_un_vista")), [this](int l, const QString& t) {
        GridTmpOrcamentos2_valor_unPropertiesEditValueChanged(l, t);
    });
    m->defineTratador(p.Nome(QStringLiteral("valor_un_prazo")), [this](int l, const QString& t) {
        GridTmpOrcamentos2_valor_un_prazoPropertiesEditValueChanged(l, t);
    });
    m->defineTratador(p.Nome(QStringLiteral("ml")), [this](int l, const QString& t) {
        GridTmpOrcamentos2_MLPropertiesEditValueChanged(l, t);
    });
    // The first function decides whether a line has a hint, the second builds it. A code that is
    // not a number reads as 0, so a blank line gets none, and a quantity that cannot be parsed
    // counts as zero.
    m->defineDica(
        p.Nome(QStringLiteral("nome_produto")),
        [m, &p](int l) {
            return m->valor(l, QStringLiteral("tipo")).trimmed() == u"K" &&
                   m->valor(l, kCodigo).toLongLong() > 0;
        },
        [this, m](int l) {
            return pos::InformaProdutosKit(tela_.Conexao(), m->valor(l, QStringLiteral("tipo")),
                                           m->valor(l, kCodigo).toLongLong(),
                                           Decimal::parse(m->valor(l, kQtd)).value_or(Decimal()))
                .value_or(QString());
        });
    p.Grid()->setItemDelegateForColumn(
        p.IndiceColuna(kCodigo),
        new pos::TDelegadoPesquisaVenda([this] { GridTmpOrcamentos2_codigo_produtoPropertiesButtonClick(); },
                                        this, this));
    // Needed for F6, which eventFilter catches on this grid and on the services grid.
    p.Grid()->installEventFilter(this);
    ui::connectGuarded(p.Grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& anterior) {
                           // Passes the columns alone; with no previous cell the first one is -1,
                           // which does not match the code column.
                           GridTmpOrcamentos2FocusedItemChanged(anterior.column(), atual.column());
                       });

    TPaginaLinhasOrcamento& s = *tela_.Servicos;
    s.Modelo()->defineTratador(
        s.Nome(kCodigoServico),
        [this](int l, const QString& t) { GridServicoTabcodigo_servicoPropertiesEditValueChanged(l, t); },
        true);
    s.Modelo()->defineTratador(
        s.Nome(kQtd), [this](int l, const QString& t) { GridServicoTabqtdPropertiesEditValueChanged(l, t); });
    s.Grid()->setItemDelegateForColumn(
        s.IndiceColuna(kCodigoServico),
        new pos::TDelegadoPesquisaVenda([this] { GridServicoTabcodigo_servicoPropertiesButtonClick(); }, this,
                                        this));
    s.Grid()->installEventFilter(this);
    // The lookup hint belongs to the product code cell only.
    ui::connectGuarded(s.Grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this] { tela_.StatusBar->clearMessage(); });
    ui::connectGuarded(tela_.pgOrcamento, &QTabWidget::currentChanged, this,
                       [this] { tela_.StatusBar->clearMessage(); });
}

// Sets the editable state from the parameters as they are now, so it has to run after they are
// loaded. The cash and term unit prices share one parameter and open or close together.
void TLinhasOrcamentoTela::AplicaColunas() {
    const TParametros& o = tela_.ParametrosOrcamento;
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    p.DefineEditavel(QStringLiteral("nome_produto"), Sim(o, "permitir_alterar_nome_produto"));
    const bool preco = Sim(o, "permite_alterar_preco_un");
    p.DefineEditavel(QStringLiteral("valor_un_vista"), preco);
    p.DefineEditavel(QStringLiteral("valor_un_prazo"), preco);
    tela_.Servicos->DefineEditavel(QStringLiteral("nome_servico"), Sim(o, "altera_nome_servico"));
}

// Collected again for each edit that needs it, so a changed parameter, a shown or hidden margin
// column, or a new day counts from the next edit on.
TParametrosLinhaOrcamento TLinhasOrcamentoTela::Parametros() const {
    const TParametros& o = tela_.ParametrosOrcamento;
    TParametrosLinhaOrcamento p;
    p.ModoArredondar = tela_.ModoArredondar;
    p.controlarKits = ControlarKits(tela_.Conexao(), tela_.Tabelas().estacao());
    // These two flags default to allowed when they have no value, whereas the settings read
    // through Sim count as off unless they say S.
    p.permitirSemEstoque = o.flag(QStringLiteral("permitir_produto_sem_estoque")).value_or(true);
    p.permiteQtdNegativa = o.flag(QStringLiteral("permite_qtd_negativa")).value_or(true);
    p.pedirSenhaValorUn = Sim(o, "pedir_senha_alterar_valorun");
    p.margemVisivel = tela_.Produtos->ColunaVisivel(QStringLiteral("ml"));
    p.hoje = Clock::today();
    return p;
}

// Gives the line rules their ways to warn, to ask for the manager and to choose a price table, so
// the rules need not know the form. The callbacks hold this object's pointer and must not outlive
// it.
TDialogosLinhaOrcamento TLinhasOrcamentoTela::Dialogos() {
    TDialogosLinhaOrcamento d;
    d.alerta = [](const QString& t) { Alerta(t); };
    d.gerente = [this] { return AutorizacaoGerente(); };
    d.tabelaPreco = [this](qint64 codigo) { return EscolheTabela(codigo); };
    return d;
}

// Common end of an edit: totals first, then the rows, then the cell. Moving the current cell in
// the products grid fires GridTmpOrcamentos2FocusedItemChanged, so CodigoNaoEncontrado has to be
// up to date before this call.
void TLinhasOrcamentoTela::Apos(TPaginaLinhasOrcamento& pagina, int linha, const QString& campo) {
    tela_.MostraTotais();
    pos::TModeloGradeVenda* m = pagina.Modelo();
    m->Releia();
    if (m->rowCount() == 0)
        return;
    // The row is held within the rows that remain: row 4 of three rows becomes row 2. The empty
    // case must return earlier, because std::clamp needs an upper bound that is not below the
    // lower one.
    const QModelIndex i = m->index(std::clamp(linha, 0, m->rowCount() - 1), pagina.IndiceColuna(campo));
    if (pagina.Grid()->currentIndex() != i)
        pagina.Grid()->setCurrentIndex(i);
}

void TLinhasOrcamentoTela::EditaCelula(TPaginaLinhasOrcamento& pagina, int linha, const QString& campo) {
    // After the current event: the grid may still be closing the editor it came from.
    QTimer::singleShot(0, this, [this, &pagina, linha, campo] {
        ui::guarded([&] {
            pos::TModeloGradeVenda* m = pagina.Modelo();
            // Checked when the timer fires and not when it is set, as rows may have gone in the
            // meantime. A caller may therefore pass -1 for no line.
            if (linha < 0 || linha >= m->rowCount())
                return;
            const QModelIndex i = m->index(linha, pagina.IndiceColuna(campo));
            pagina.Grid()->setFocus();
            pagina.Grid()->setCurrentIndex(i);
            // Making the cell current may already have left an editor open, and then no second one
            // is requested.
            if (!pagina.Grid()->Editando())
                pagina.Grid()->edit(i);
        });
    });
}

// Shared by typing and the lookup. The rule function finds the product and changes the line; this
// method only passes on its result and decides where the clerk goes next.
void TLinhasOrcamentoTela::EntraCodigo(int linha, const QString& texto, bool daPesquisa) {
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    if (linha < 0 || linha >= p.Linhas())
        return;
    // Cleared before the rule runs, so that a mark left by an earlier code cannot pull the focus
    // back while its dialogs are open.
    tela_.CodigoNaoEncontrado = false;
    const TResultadoLinhaOrcamento r =
        EntraCodigoOrcamento(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, p.Modelo()->pk(linha),
                             texto, Parametros(), Dialogos());
    tela_.CodigoNaoEncontrado = r.CodigoNaoEncontrado;
    Apos(p, linha, kCodigo);
    // A pick from the lookup, or a rule that asks for the quantity, opens the quantity editor. A
    // code typed and found just makes the quantity cell current.
    if (r.encontrado && (daPesquisa || r.focoQtd)) {
        EditaCelula(p, linha, kQtd);
    } else if (r.encontrado) {
        // On towards the quantity.
        p.Grid()->setCurrentIndex(p.Modelo()->index(linha, p.IndiceColuna(kQtd)));
    } else {
        // Called directly because the current cell may not have moved in Apos, and then no signal
        // would come. Naming the code column as the one left makes an unknown code reopen its
        // cell; an emptied code only refreshes the hint.
        GridTmpOrcamentos2FocusedItemChanged(p.IndiceColuna(kCodigo), p.Grid()->currentIndex().column());
    }
}

void TLinhasOrcamentoTela::GridTmpOrcamentos2_codigo_produtoPropertiesEditValueChanged(int linha,
                                                                                       const QString& texto) {
    EntraCodigo(linha, texto, false);
}

void TLinhasOrcamentoTela::GridTmpOrcamentos2_codigo_produtoPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("produtos");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("ativo = true")};
    // The first six fields match the six headings and NumeroColunas below, so their order must be
    // kept. The five after them are selected without a heading.
    p.TabelaPesquisa.SelectColunas = {
        QStringLiteral("codigo, nome, preco_promocao, preco_vista, preco_prazo, estoque, un, "
                       "data_inicio_promocao, data_fim_promocao, custo, aliquota")};
    p.GridPesquisa.DescricaoColunas = {
        QStringLiteral("Código"),        QStringLiteral("Produto"),       QStringLiteral("Preço de Promoção"),
        QStringLiteral("Preço a Vista"), QStringLiteral("Preço a Prazo"), QStringLiteral("Estoque")};
    p.GridPesquisa.NumeroColunas = 6;
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("365")};
    p.FormPesquisa.Comprimento = 910;
    p.FormPesquisa.Largura = 500;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = &tela_;
    TPaginaLinhasOrcamento& pagina = *tela_.Produtos;
    // The callback lets the lookup add a line to the page when it needs one. The result names the
    // row to fill, and the code then goes the same way as a typed one.
    const auto e = pos::EscolheNaPesquisa(p, pagina.Grid(), pagina.Modelo(), [&pagina] { pagina.Incluir(); });
    if (e)
        EntraCodigo(e->linha, QString::number(e->codigo), true);
}

void TLinhasOrcamentoTela::GridTmpOrcamentos2_qtdPropertiesEditValueChanged(int linha, const QString& texto) {
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    if (linha < 0 || linha >= p.Linhas())
        return;
    // The parsed value goes on as an optional, so the rule can tell a text without a value from a
    // zero.
    const TResultadoLinhaOrcamento r =
        AlteraQtdOrcamento(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, p.Modelo()->pk(linha),
                           pos::ValorDigitado(texto, QStringLiteral("QTD")), Parametros(), Dialogos());
    Apos(p, linha, kQtd);
    // The rule can ask for the quantity to be entered again; the cell is then reopened after Apos
    // has reloaded the rows.
    if (r.focoQtd)
        EditaCelula(p, linha, kQtd);
}

void TLinhasOrcamentoTela::GridTmpOrcamentos2_valor_unPropertiesEditValueChanged(int linha,
                                                                                 const QString& texto) {
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    if (linha < 0 || linha >= p.Linhas())
        return;
    AlteraValorVistaOrcamento(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, p.Modelo()->pk(linha),
                              pos::ValorDigitado(texto, QStringLiteral("Valor UN V.")), Parametros(),
                              Dialogos());
    Apos(p, linha, QStringLiteral("valor_un_vista"));
}

void TLinhasOrcamentoTela::GridTmpOrcamentos2_valor_un_prazoPropertiesEditValueChanged(int linha,
                                                                                       const QString& texto) {
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    if (linha < 0 || linha >= p.Linhas())
        return;
    // Unlike the cash price and the margin, this rule gets no dialogs, so it has no callback for a
    // warning or for the manager's approval.
    AlteraValorPrazoOrcamento(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, p.Modelo()->pk(linha),
                              pos::ValorDigitado(texto, QStringLiteral("Valor UN P.")), Parametros());
    Apos(p, linha, QStringLiteral("valor_un_prazo"));
}

void TLinhasOrcamentoTela::GridTmpOrcamentos2_MLPropertiesEditValueChanged(int linha, const QString& texto) {
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    if (linha < 0 || linha >= p.Linhas())
        return;
    // The margin is passed with the same parameters and dialogs as the cash price; what it does to
    // the line shows once Apos has read the rows again.
    AlteraMargemOrcamento(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, p.Modelo()->pk(linha),
                          pos::ValorDigitado(texto, QStringLiteral("% ML")), Parametros(), Dialogos());
    Apos(p, linha, QStringLiteral("ml"));
}

void TLinhasOrcamentoTela::EntraServico(int linha, const QString& texto, bool daPesquisa) {
    TPaginaLinhasOrcamento& s = *tela_.Servicos;
    if (linha < 0 || linha >= s.Linhas())
        return;
    tela_.CodigoNaoEncontrado = false;
    const bool achou =
        EntraCodigoServico(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, s.Modelo()->pk(linha),
                           texto, tela_.ModoArredondar, [](const QString& t) { Alerta(t); });
    // An emptied code is not an unknown one, so it leaves the mark down.
    tela_.CodigoNaoEncontrado = !achou && !texto.trimmed().isEmpty();
    Apos(s, linha, kCodigoServico);
    // A pick moves on to the service name, while a typed code that was found opens the code cell
    // again.
    if (achou)
        EditaCelula(s, linha, daPesquisa ? QStringLiteral("nome_servico") : kCodigoServico);
}

void TLinhasOrcamentoTela::GridServicoTabcodigo_servicoPropertiesEditValueChanged(int linha,
                                                                                  const QString& texto) {
    EntraServico(linha, texto, false);
}

void TLinhasOrcamentoTela::GridServicoTabcodigo_servicoPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&tela_.Conexao());
    p.TabelaPesquisa.Nome = QStringLiteral("servicos");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    // A condition that is true for each row: services are listed without the active filter used
    // for products.
    p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("1 = 1")};
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome, valor, aliquota")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome"),
                                       QStringLiteral("Valor"), QStringLiteral("Aliquota")};
    p.GridPesquisa.NumeroColunas = 4;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Serviços");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = &tela_;
    TPaginaLinhasOrcamento& pagina = *tela_.Servicos;
    const auto e = pos::EscolheNaPesquisa(p, pagina.Grid(), pagina.Modelo(), [&pagina] { pagina.Incluir(); });
    if (e)
        EntraServico(e->linha, QString::number(e->codigo), true);
}

void TLinhasOrcamentoTela::GridServicoTabqtdPropertiesEditValueChanged(int linha, const QString& texto) {
    TPaginaLinhasOrcamento& s = *tela_.Servicos;
    if (linha < 0 || linha >= s.Linhas())
        return;
    // A service quantity needs only the rounding mode: no stock, kit or approval parameters are
    // passed, and there are no dialogs.
    AlteraQtdServico(tela_.Conexao(), tela_.Tabelas(), tela_.TmpOrcamentos1, s.Modelo()->pk(linha),
                     pos::ValorDigitado(texto, QStringLiteral("QTD")), tela_.ModoArredondar);
    Apos(s, linha, kQtd);
}

// Keeps the F6 hint in step with the product code cell and sends the clerk back to it after an
// unknown code. The old message is cleared first, so the hint stays only while that cell is
// current.
void TLinhasOrcamentoTela::GridTmpOrcamentos2FocusedItemChanged(int anterior, int atual) {
    tela_.StatusBar->clearMessage();
    TPaginaLinhasOrcamento& p = *tela_.Produtos;
    const int codigo = p.IndiceColuna(kCodigo);
    if (tela_.CodigoNaoEncontrado && anterior == codigo) {
        // Lowered before the cell is reopened, since that move calls this handler again and must
        // not start another return.
        tela_.CodigoNaoEncontrado = false;
        const QModelIndex i = p.Grid()->currentIndex();
        // Reopens the code on the row now current, or on the last row if there is none. With no
        // lines this gives -1, which EditaCelula ignores.
        EditaCelula(p, i.isValid() ? i.row() : p.Linhas() - 1, kCodigo);
        // The move back happens only after this event, so the column is set by hand for the hint
        // to appear now.
        atual = codigo;
    }
    if (atual == codigo)
        tela_.StatusBar->showMessage(kPesquisar);
}

bool TLinhasOrcamentoTela::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F6 opens the lookup only without modifiers and only when the grid that got the key
        // stands on its own code column. Returning true then keeps the key from the grid; in other
        // cases it goes on as usual.
        if (k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier) {
            if (o == tela_.Produtos->Grid() &&
                tela_.Produtos->ColunaAtual() == tela_.Produtos->Nome(kCodigo)) {
                ui::guarded([this] { GridTmpOrcamentos2_codigo_produtoPropertiesButtonClick(); });
                return true;
            }
            if (o == tela_.Servicos->Grid() &&
                tela_.Servicos->ColunaAtual() == tela_.Servicos->Nome(kCodigoServico)) {
                ui::guarded([this] { GridServicoTabcodigo_servicoPropertiesButtonClick(); });
                return true;
            }
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace tulvar::quotes
