/*
 * Serves nine stock reports from one window. The radio button chosen on the left is converted to
 * TRelatorioEstoque, which decides both the controls that open and the method that executa()
 * calls. Those methods take their criteria from filtro(), from periodo() or straight from a field,
 * read the rows, and send them to a page report, to the matrix printer or to a spreadsheet,
 * depending on the report. Since filtro() ignores disabled group lists, enabling and disabling
 * them is part of the filtering and not just appearance.
 */
#include "stock/uFrmRelatorioPosicaoEstoque.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ListagensPosicaoEstoque.h"
#include "stock/PlanilhaColunas.h"
#include "stock/PlanilhaMovimentoExtra.h"
#include "stock/RelatoriosPosicaoEstoque.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::estoque;

TFrmRelatorioPosicaoEstoque* FrmRelatorioPosicaoEstoque = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The position in this table becomes the button id, which relatorio() casts to TRelatorioEstoque.
// The order must therefore follow the enumerators: "Produtos em Ponto de Pedido" sits at index 4,
// so 4 has to be PontoPedido.
const char* const kRelatorios[] = {"Histórico Estoque",
                                   "Posição de Estoque",
                                   "Com ou Sem Estoque",
                                   "Movimento Extra de Estoque",
                                   "Produtos em Ponto de Pedido",
                                   "Produtos com Estoque por Grupo",
                                   "Lista de Produtos por Fornecedor",
                                   "Lista Produtos por Marca",
                                   "Histórico de Mov. com Justificativa"};

TCampoCodigoNome* CampoCodigo(QWidget* dono, db::Connection& c, const char* codigo, const char* nome,
                              const char* tabela, const char* titulo) {
    auto* campo = new TCampoCodigoNome(S(codigo), S(nome), dono);
    campo->setConexao(&c);
    campo->setTabela(S(tabela), S(titulo));
    campo->setColunaNome(S("nome"), {S("Código"), S("Nome")});
    return campo;
}

void Limpa(TCampoCodigoNome* campo) {
    campo->codigo->clear();
    campo->nome->setText(S("TODOS"));
}

// The page report's parameters as the screen passes them.
void Parametro(report::Report& r, const char* nome, const QString& valor) {
    r.setParam(S(nome), valor);
}

} // namespace

// Creates the controls first, then fills the lists, connects the signals and applies the first
// report's rules last, because that step touches nearly all the controls made before it.
TFrmRelatorioPosicaoEstoque::TFrmRelatorioPosicaoEstoque(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(S("Relatório Posição Estoque"), parent, conexao) {
    setObjectName(S("FrmRelatorioPosicaoEstoque"));
    auto* raiz = new QHBoxLayout(this);
    raiz->addWidget(montaRelatorios());
    auto* direita = new QGridLayout;
    raiz->addLayout(direita, 1);

    produto = CampoCodigo(this, this->conexao(), "codigo", "nome", "produtos", "Pesquisa De Produtos ");
    fornecedor = CampoCodigo(this, this->conexao(), "codigo_fornecedor", "nome_fornecedor", "fornecedores",
                             "Pesquisa De Fornecedores");
    marca = CampoCodigo(this, this->conexao(), "codigo_marca", "nome_marca", "marca", "Pesquisa De Marca");
    int linha = 0;
    // Each field takes two rows, labels above and the field below, so the three of them fill rows
    // 0 to 5 and the group lists start with linha at 6.
    for (auto [campo, rotulo] :
         {std::pair{produto, "Produto"}, {fornecedor, "Fornecedor"}, {marca, "Marca"}}) {
        direita->addWidget(new QLabel(S("Código"), this), linha, 0);
        direita->addWidget(new QLabel(S(rotulo), this), linha, 1);
        direita->addWidget(campo, linha + 1, 0, 1, 4);
        linha += 2;
    }
    lista_grupo = new QComboBox(this);
    lista_grupo->setObjectName(S("lista_grupo"));
    lista_subgrupo = new QComboBox(this);
    lista_subgrupo->setObjectName(S("lista_subgrupo"));
    ChekTodosGrupos = new QCheckBox(S("TODOS?"), this);
    ChekTodosGrupos->setObjectName(S("ChekTodosGrupos"));
    direita->addWidget(new QLabel(S("Grupo"), this), linha, 0);
    direita->addWidget(new QLabel(S("Sub Grupo"), this), linha, 2);
    direita->addWidget(lista_grupo, linha + 1, 0, 1, 2);
    direita->addWidget(lista_subgrupo, linha + 1, 2);
    direita->addWidget(ChekTodosGrupos, linha + 1, 3);
    linha += 2;

    grade = new QGroupBox(S("Grade"), this);
    grade->setObjectName(S("grade"));
    auto* g = new QHBoxLayout(grade);
    Tamanho = new QCheckBox(S("Tamanho"), grade);
    Tamanho->setObjectName(S("Tamanho"));
    Cor = new QCheckBox(S("Cor"), grade);
    Cor->setObjectName(S("Cor"));
    g->addWidget(Tamanho);
    g->addWidget(Cor);
    de = campoData(S("de"));
    ate = campoData(S("ate"));
    auto* periodo = new QGridLayout;
    periodo->addWidget(new QLabel(S("De"), this), 0, 0);
    periodo->addWidget(de, 1, 0);
    periodo->addWidget(new QLabel(S("Até"), this), 0, 1);
    periodo->addWidget(ate, 1, 1);
    direita->addWidget(grade, linha, 0, 1, 2);
    direita->addLayout(periodo, linha, 2, 1, 2);
    ++linha;

    direita->addWidget(montaOpcoes(tipo, Tipo, S("tipo"), S("Tipo ?"), {S("Com Estoque"), S("Sem Estoque")}),
                       linha, 0, 1, 2);
    direita->addWidget(
        montaOpcoes(ORDENAR, Ordem, S("ORDENAR"), S("Ordenar por"), {S("Código"), S("Nome"), S("QTD")}),
        linha, 2, 1, 2);
    // Ids follow the order of the captions, so "QTD" has to stay third for button(2) to be the
    // option that is shown and hidden.
    OrdemQtd = qobject_cast<QRadioButton*>(Ordem->button(2));
    ++linha;

    CheckExcel = new QCheckBox(S("Exportar para Excel?"), this);
    CheckExcel->setObjectName(S("CheckExcel"));
    CheckCusto = new QCheckBox(S("Retirar o Custo?"), this);
    CheckCusto->setObjectName(S("CheckCusto"));
    produtos_ativos = new QCheckBox(S("Apenas Produtos Ativos?"), this);
    produtos_ativos->setObjectName(S("produtos_ativos"));
    direita->addWidget(CheckExcel, linha, 0, 1, 2);
    direita->addWidget(CheckCusto, linha, 2, 1, 2);
    direita->addWidget(produtos_ativos, linha + 1, 0, 1, 2);
    linha += 2;
    direita->addLayout(botoesConfirmaCancela(Confirmar, Cancelar), linha++, 0, 1, 4);
    Confirmar->setObjectName(S("Confirmar"));
    Cancelar->setObjectName(S("Cancelar"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(S("ProgressBar1"));
    direita->addWidget(ProgressBar1, linha++, 0, 1, 4);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    direita->addWidget(StatusBar1, linha, 0, 1, 4);

    const QString hoje = formatDate(Clock::today());
    de->setText(hoje);
    ate->setText(hoje);
    carregaGrupos();
    carregaSubgrupos(std::nullopt);

    // A search can fill in a product without the focus leaving the code field, so the group lists
    // are brought up to date here as well as in eventFilter().
    for (TCampoCodigoNome* campo : {produto, fornecedor, marca})
        ui::connectGuarded(campo, &TCampoCodigoNome::pesquisado, this, [this] {
            habilitaGrupos();
            Confirmar->setFocus();
        });
    // Only these two code fields are watched, and eventFilter() compares against the same two; a
    // further field needs a change in both places.
    for (QLineEdit* e : {produto->codigo, fornecedor->codigo})
        e->installEventFilter(this);
    // Choosing another report also signals the button that goes off; resetting the fields for that
    // one would be wasted work.
    ui::connectGuarded(EscolheRelatorio, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            EscolheRelatorioPropertiesEditValueChanged();
    });
    ui::connectGuarded(lista_grupo, &QComboBox::activated, this, [this] { lista_grupoChange(); });
    ui::connectGuarded(ChekTodosGrupos, &QCheckBox::clicked, this, [this] { ChekTodosGruposClick(); });
    // Shares the handler of ChekTodosGrupos: the branch taken there depends on whether
    // ChekTodosGrupos is ticked, not on which of the two boxes was clicked.
    ui::connectGuarded(CheckCusto, &QCheckBox::clicked, this, [this] { ChekTodosGruposClick(); });
    ui::connectGuarded(CheckExcel, &QCheckBox::toggled, this,
                       [this](bool on) { ProgressBar1->setVisible(on); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    // The options a report shows or hides keep their room, so that nothing moves under the mouse.
    for (QWidget* w :
         std::initializer_list<QWidget*>{CheckExcel, CheckCusto, ChekTodosGrupos, ProgressBar1, OrdemQtd}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }
    instalaTeclas();
    // Choosing the first report hides the optional controls, yet they keep their room, so the size
    // fixed below still fits them when another report shows them.
    EscolheRelatorio->button(0)->setChecked(true);
    EscolheRelatorioPropertiesEditValueChanged();
    setFixedSize(sizeHint());
}

TFrmRelatorioPosicaoEstoque::~TFrmRelatorioPosicaoEstoque() {
    ui::markClosing(this);
    if (FrmRelatorioPosicaoEstoque == this)
        FrmRelatorioPosicaoEstoque = nullptr;
}

QGroupBox* TFrmRelatorioPosicaoEstoque::montaRelatorios() {
    auto* caixa = new QGroupBox(S("Relatórios : "), this);
    caixa->setObjectName(S("EscolheRelatorio"));
    auto* l = new QVBoxLayout(caixa);
    EscolheRelatorio = new QButtonGroup(caixa);
    for (int i = 0; i < int(std::size(kRelatorios)); ++i) {
        auto* b = new QRadioButton(S(kRelatorios[i]), caixa);
        b->setObjectName(S("EscolheRelatorio%1").arg(i));
        EscolheRelatorio->addButton(b, i);
        l->addWidget(b);
    }
    l->addStretch();
    return caixa;
}

// Creates a box of exclusive options and hands the box and its group back through the two
// references, so the members are set before the caller lays the box out. Ids are positions:
// "Código", "Nome" and "QTD" become 0, 1 and 2, which filtro() casts to TOrdemEstoque. The first
// option starts ticked, so the group has a checked id from the outset.
QGroupBox* TFrmRelatorioPosicaoEstoque::montaOpcoes(QGroupBox*& caixa, QButtonGroup*& grupo,
                                                    const QString& nome, const QString& titulo,
                                                    const QStringList& itens) {
    caixa = new QGroupBox(titulo, this);
    caixa->setObjectName(nome);
    auto* l = new QHBoxLayout(caixa);
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        b->setObjectName(nome + QString::number(i));
        grupo->addButton(b, i);
        l->addWidget(b);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

void TFrmRelatorioPosicaoEstoque::showEvent(QShowEvent* e) {
    TJanelaRelatorio::showEvent(e);
    // Centred on the main window's client area the first time it is shown.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Outside an MDI subwindow the flag stays false, so a later showing inside one can still
    // centre the window.
    if (centrada_ || !sub || !sub->mdiArea())
        return;
    centrada_ = true;
    const QRect area = sub->mdiArea()->viewport()->rect();
    // An area 1000 wide and a window 600 wide give x = 200; an area 500 wide would give -50, which
    // is raised to 0 so that the top left corner stays in view.
    sub->move(std::max(0, (area.width() - sub->width()) / 2),
              std::max(0, (area.height() - sub->height()) / 2));
}

void TFrmRelatorioPosicaoEstoque::carregaGrupos() {
    const db::Result r = conexao().exec(S("select codigo, nome from grupo order by nome"));
    lista_grupo->clear();
    for (int i = 0; i < r.rows(); ++i)
        lista_grupo->addItem(r.text(i, 1), r.integerOr(i, S("codigo"), 0));
    // Filling the list selects its first item, which filtro() would take for a chosen group.
    lista_grupo->setCurrentIndex(-1);
}

// Without a group it loads the subgroups of all groups. The reload also leaves nothing selected,
// so a subgroup chosen under another group does not survive.
void TFrmRelatorioPosicaoEstoque::carregaSubgrupos(std::optional<qint64> grupo) {
    const db::Result r =
        grupo ? conexao().exec(
                    S("select codigo, nome from subgrupo where codigo_grupo = :pGrupo order by nome"),
                    {{S("pGrupo"), *grupo}})
              : conexao().exec(S("select codigo, nome from subgrupo order by nome"));
    lista_subgrupo->clear();
    for (int i = 0; i < r.rows(); ++i)
        lista_subgrupo->addItem(r.text(i, 1), r.integerOr(i, S("codigo"), 0));
    lista_subgrupo->setCurrentIndex(-1);
}

TRelatorioEstoque TFrmRelatorioPosicaoEstoque::relatorio() const {
    // checkedId() is -1 when no button is checked; raising it to 0 keeps the cast within the
    // table's range.
    return TRelatorioEstoque(std::max(0, EscolheRelatorio->checkedId()));
}

// Closes and clears first, then opens only what the chosen report uses, so each case below lists
// just its own controls. A new case needs no cleaning up after the others. The dates, the stock
// type, the grade ticks and produtos_ativos are not cleared and carry over from one report to the
// next.
void TFrmRelatorioPosicaoEstoque::EscolheRelatorioPropertiesEditValueChanged() {
    for (TCampoCodigoNome* campo : {produto, fornecedor, marca}) {
        campo->setEnabled(false);
        Limpa(campo);
    }
    for (QComboBox* l : {lista_grupo, lista_subgrupo}) {
        l->setEnabled(false);
        l->setCurrentIndex(-1);
    }
    // The subgroup list may still be narrowed to a group picked under the previous report; this
    // brings back the full list.
    carregaSubgrupos(std::nullopt);
    for (QWidget* w : std::initializer_list<QWidget*>{grade, de, ate, tipo, ORDENAR})
        w->setEnabled(false);
    // The order goes back to "Código" before "QTD" is hidden; otherwise a hidden "QTD" could stay
    // ticked and filtro() would still ask for that order.
    Ordem->button(0)->setChecked(true);
    OrdemQtd->setVisible(false);
    // Unticked as well as hidden, because filtro() reads the group and cost boxes without looking
    // at whether they are visible.
    for (QCheckBox* c : {CheckExcel, ChekTodosGrupos, CheckCusto}) {
        c->setChecked(false);
        c->setVisible(false);
    }
    // Unticking CheckExcel signals nothing when it was already off, as on the first call, so the
    // bar is hidden directly too.
    ProgressBar1->setVisible(false);
    auto grupos = [this] {
        lista_grupo->setEnabled(true);
        lista_subgrupo->setEnabled(true);
    };
    switch (relatorio()) {
    case TRelatorioEstoque::Historico:
        produto->setEnabled(true);
        de->setEnabled(true);
        ate->setEnabled(true);
        break;
    case TRelatorioEstoque::Posicao:
        produto->setEnabled(true);
        fornecedor->setEnabled(true);
        grupos();
        ORDENAR->setEnabled(true);
        grade->setEnabled(true);
        CheckCusto->setVisible(true);
        break;
    case TRelatorioEstoque::ComSemEstoque:
        ORDENAR->setEnabled(true);
        // This is the one report that can be ordered by quantity.
        OrdemQtd->setVisible(true);
        tipo->setEnabled(true);
        break;
    case TRelatorioEstoque::MovimentoExtra:
        de->setEnabled(true);
        ate->setEnabled(true);
        CheckExcel->setVisible(true);
        break;
    case TRelatorioEstoque::PontoPedido:
        ORDENAR->setEnabled(true);
        produto->setEnabled(true);
        fornecedor->setEnabled(true);
        marca->setEnabled(true);
        grupos();
        break;
    case TRelatorioEstoque::EstoqueGrupo:
        ORDENAR->setEnabled(true);
        grupos();
        tipo->setEnabled(true);
        // The all-groups box belongs to this report alone, and CheckCusto appears here only once
        // it is ticked.
        ChekTodosGrupos->setVisible(true);
        break;
    case TRelatorioEstoque::ListaFornecedor:
        fornecedor->setEnabled(true);
        break;
    case TRelatorioEstoque::ListaMarca:
        marca->setEnabled(true);
        break;
    case TRelatorioEstoque::HistoricoJustificativa:
        de->setEnabled(true);
        ate->setEnabled(true);
        break;
    }
}

// In these two reports a product and a group are alternatives: a filled product code closes both
// lists, and filtro() then skips them even if a group is still selected. Emptying the code reopens
// them with their selection intact. The other reports leave early, so lists that their own rules
// closed are not opened by a search or a change of focus.
void TFrmRelatorioPosicaoEstoque::habilitaGrupos() {
    const TRelatorioEstoque r = relatorio();
    if (r != TRelatorioEstoque::Posicao && r != TRelatorioEstoque::PontoPedido)
        return;
    const bool livre = produto->vazio();
    lista_grupo->setEnabled(livre);
    lista_subgrupo->setEnabled(livre);
}

void TFrmRelatorioPosicaoEstoque::lista_grupoChange() {
    const QVariant g = lista_grupo->currentData();
    // No selection yields an invalid variant, which becomes an empty optional and loads all
    // subgroups instead of searching for group 0.
    carregaSubgrupos(g.isValid() ? std::optional<qint64>(g.toLongLong()) : std::nullopt);
}

// Ticked, it drops and closes both lists and offers the cost option. Unticked, it reopens the
// lists and then lets habilitaGrupos() close them again if a product code is filled in, so that
// call has to come after the two setEnabled(true) calls.
void TFrmRelatorioPosicaoEstoque::ChekTodosGruposClick() {
    if (ChekTodosGrupos->isChecked()) {
        for (QComboBox* l : {lista_grupo, lista_subgrupo}) {
            l->setCurrentIndex(-1);
            l->setEnabled(false);
        }
        CheckCusto->setVisible(true);
        return;
    }
    lista_grupo->setEnabled(true);
    lista_subgrupo->setEnabled(true);
    habilitaGrupos();
    // The stock position report shows CheckCusto in its own right; elsewhere it depends on all
    // groups being chosen, so it is unticked before it disappears.
    if (relatorio() != TRelatorioEstoque::Posicao) {
        CheckCusto->setChecked(false);
        CheckCusto->setVisible(false);
    }
}

// Shows the search hint while a watched code field has the focus. On leaving, it applies the
// product's effect on the group lists, since the code may have been typed instead of searched for.
// The event goes on to the base class in either case, so the field still handles its own focus
// change.
bool TFrmRelatorioPosicaoEstoque::eventFilter(QObject* o, QEvent* e) {
    if ((o == produto->codigo || o == fornecedor->codigo) &&
        (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        const bool entra = e->type() == QEvent::FocusIn;
        StatusBar1->showMessage(entra ? S("Tecle [F6] Para Pesquisar") : QString());
        if (!entra)
            ui::guarded([this] { habilitaGrupos(); });
    }
    return TJanelaRelatorio::eventFilter(o, e);
}

// Takes a snapshot of the criteria, so a report works on one consistent set even if a control
// changes later.
TFiltroEstoque TFrmRelatorioPosicaoEstoque::filtro() const {
    TFiltroEstoque f;
    f.produto = produto->Codigo();
    f.fornecedor = fornecedor->Codigo();
    f.marca = marca->Codigo();
    if (lista_grupo->isEnabled() && lista_grupo->currentIndex() >= 0) {
        f.grupo = lista_grupo->currentData().toLongLong();
        f.nomeGrupo = lista_grupo->currentText();
    }
    // The subgroup is tested apart from the group, so a subgroup chosen with no group selected is
    // a valid filter, one that estoqueGrupo() accepts.
    if (lista_subgrupo->isEnabled() && lista_subgrupo->currentIndex() >= 0) {
        f.subgrupo = lista_subgrupo->currentData().toLongLong();
        f.nomeSubgrupo = lista_subgrupo->currentText();
    }
    f.todosGrupos = ChekTodosGrupos->isChecked();
    f.tamanho = Tamanho->isChecked();
    f.cor = Cor->isChecked();
    f.semEstoque = Tipo->checkedId() == 1;
    f.semCusto = CheckCusto->isChecked();
    f.apenasAtivos = produtos_ativos->isChecked();
    f.ordem = TOrdemEstoque(std::max(0, Ordem->checkedId()));
    // When data() yields no value the filter gets an invalid QDate and goes on; the movement
    // reports take their dates from periodo() and stop if there is no period.
    f.de = data(de).value_or(QDate());
    f.ate = data(ate).value_or(QDate());
    return f;
}

void TFrmRelatorioPosicaoEstoque::nenhumRegistro() const {
    Alerta(S("Nenhum Registro Encontrado!"));
}

void TFrmRelatorioPosicaoEstoque::confirmarClick() {
    if (produto->vazio())
        produto->nome->setText(S("TODOS"));
    if (fornecedor->vazio())
        fornecedor->nome->setText(S("TODOS"));
    // Lives until executa() has returned, through its early exits too, so it spans the reading of
    // rows and the output.
    const TAguardeConfirmar aguarde(Confirmar);
    executa();
}

// Two choices share historico(), told apart by its argument. There is no default label, so a
// compiler that checks enum switches can point out an enumerator added without a case.
void TFrmRelatorioPosicaoEstoque::executa() {
    switch (relatorio()) {
    case TRelatorioEstoque::Historico:
        return historico(false);
    case TRelatorioEstoque::Posicao:
        return posicao();
    case TRelatorioEstoque::ComSemEstoque:
        return comSemEstoque();
    case TRelatorioEstoque::MovimentoExtra:
        return movimentoExtra();
    case TRelatorioEstoque::PontoPedido:
        return pontoPedido();
    case TRelatorioEstoque::EstoqueGrupo:
        return estoqueGrupo();
    case TRelatorioEstoque::ListaFornecedor:
        return listaFornecedor();
    case TRelatorioEstoque::ListaMarca:
        return listaMarca();
    case TRelatorioEstoque::HistoricoJustificativa:
        return historico(true);
    }
}

// The plain history needs a product code, while the one with justifications covers a period and
// takes no product. The product is checked before the period, so a missing code is the first thing
// reported.
void TFrmRelatorioPosicaoEstoque::historico(bool justificativa) {
    if (!justificativa && produto->vazio()) {
        Alerta(S("Codigo Não Informado !"));
        produto->codigo->setFocus();
        return;
    }
    const auto p = periodo();
    if (!p)
        return;
    db::Result linhas =
        justificativa
            ? LeHistoricoJustificativa(conexao(), p->de, p->ate)
            : LeHistoricoEstoque(conexao(), produto->codigo->text().trimmed().toLongLong(), p->de, p->ate);
    if (linhas.isEmpty())
        return nenhumRegistro();
    const QString obs = S("Período De ") + de->text().trimmed() + S(" Até ") + ate->text().trimmed();
    report::Report r = LayoutEstoque(justificativa ? S("RvProdutoJustif") : S("RvHistoricoEstoque"));
    if (!justificativa)
        Parametro(r, "Pcabecalho", S("Relatório De Movimentação De Estoque"));
    Parametro(r, "Pempresa", NomeEmpresa);
    Parametro(r, "Pobs", obs);
    // The view name has to match the layout picked above: kViewMovJustifi goes with
    // "RvProdutoJustif" and kViewTabela with "RvHistoricoEstoque". The rows are moved into the
    // report, so linhas is not to be used afterwards.
    r.bind(justificativa ? kViewMovJustifi : kViewTabela, std::move(linhas));
    Executa(r);
}

void TFrmRelatorioPosicaoEstoque::posicao() {
    const TFiltroEstoque f = filtro();
    if (perguntaMatricial()) {
        const TDadosEstoque d = LePosicaoEstoque(conexao(), f);
        ImprimirPosicaoEstoque(Impressora, NomeEmpresa, windowTitle(), d.tabela);
        return;
    }
    // Held in an optional so that the report can be built inside the try block and run after it; a
    // failure while running is then not reported with the message meant for reading and building.
    std::optional<report::Report> r;
    try {
        TDadosEstoque d = LePosicaoEstoque(conexao(), f);
        // Without a grade summary, rows in either table are enough to go on: none in tabela and
        // three in tabela2 still give a report.
        if (f.resumo() == TResumoGrade::Nenhum && d.tabela.isEmpty() && d.tabela2.isEmpty())
            return nenhumRegistro();
        r.emplace(LayoutEstoque(LayoutPosicao(f)));
        Parametro(*r, "Pcabecalho", S("Relatório Posição Estoque"));
        Parametro(*r, "Pempresa", NomeEmpresa);
        // The second table is bound only for the layout without a grade summary, under the same
        // condition as the check for rows above.
        if (f.resumo() == TResumoGrade::Nenhum)
            r->bind(kViewTabela2, std::move(d.tabela2));
        r->bind(kViewTabela, std::move(d.tabela));
    } catch (const std::exception&) {
        Alerta(S("Tente novamente, se persistir o erro contate o programador!"));
        return;
    }
    Executa(*r);
}

void TFrmRelatorioPosicaoEstoque::comSemEstoque() {
    const TFiltroEstoque f = filtro();
    // Rows are read before the printer question, so an empty result ends with the alert and the
    // user is not asked where to print nothing.
    db::Result linhas = LeComSemEstoque(conexao(), f);
    if (linhas.isEmpty())
        return nenhumRegistro();
    if (perguntaMatricial()) {
        // The same flag picks the matrix routine here and the page heading below, so both outputs
        // describe the same half of the stock.
        if (f.semEstoque)
            ImprimirSemEstoque(Impressora, NomeEmpresa, windowTitle(), linhas);
        else
            ImprimirComEstoque(Impressora, NomeEmpresa, windowTitle(), linhas);
        return;
    }
    report::Report r = LayoutEstoque(LayoutComSemEstoque(f));
    Parametro(r, "pCabecalho",
              f.semEstoque ? S("Relatório Produtos Sem Estoque") : S("Relatório Produtos Com Estoque"));
    Parametro(r, "pEmpresa", NomeEmpresa);
    r.bind(kViewTabela, std::move(linhas));
    Executa(r);
}

void TFrmRelatorioPosicaoEstoque::movimentoExtra() {
    const auto p = periodo();
    if (!p)
        return;
    db::Result linhas = LeMovimentoExtra(conexao(), p->de, p->ate);
    if (linhas.isEmpty())
        return nenhumRegistro();
    // The spreadsheet replaces the page report, and the check for rows comes before both.
    if (CheckExcel->isChecked())
        return planilha(linhas);
    report::Report r = LayoutEstoque(S("RvMovimentoExtra"));
    parametros(r, S("Período De: ") + de->text().trimmed() + S("   Até: ") + ate->text().trimmed());
    r.bind(kViewTabela, std::move(linhas));
    Executa(r);
}

void TFrmRelatorioPosicaoEstoque::planilha(const db::Result& tabela) {
    // The screen's actions wait while the rows are written.
    const QList<QWidget*> acoes = {EscolheRelatorio->buttons().first()->parentWidget(), Cancelar, CheckExcel};
    for (QWidget* w : acoes)
        w->setEnabled(false);
    // Enables the controls again when the method is left by any path, including an exception
    // thrown while the sheet is written or opened; without it the window could stay locked.
    struct Reabilita {
        QList<QWidget*> w;
        ~Reabilita() {
            for (QWidget* x : w)
                x->setEnabled(true);
        }
    } reabilita{acoes};
    // The range is the row count, so the callback can pass the number of rows done as it is: 50 of
    // 200 rows puts the bar at a quarter.
    ProgressBar1->setRange(0, tabela.rows());
    ProgressBar1->setValue(0);
    const QString arquivo = ArquivoMovimentoExtra();
    GravaPlanilhaMovimentoExtra(tabela, arquivo, [this](int feitas) {
        ProgressBar1->setValue(feitas);
        // Lets the bar repaint during the loop. Clicks and keys are held back, not discarded, so
        // no second action starts inside this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    AbrePlanilha(arquivo);
}

// The reading fills two tables, but tabela alone decides whether there is anything to show, and it
// is the only one the matrix printer receives.
void TFrmRelatorioPosicaoEstoque::pontoPedido() {
    const TFiltroEstoque f = filtro();
    TDadosEstoque d = LePontoPedido(conexao(), f);
    if (d.tabela.isEmpty())
        return nenhumRegistro();
    if (perguntaMatricial())
        return ImprimirPontoPedido(Impressora, NomeEmpresa, windowTitle(), d.tabela);
    const QString nome = LayoutPontoPedido(f);
    report::Report r = LayoutEstoque(nome);
    Parametro(r, "pEmpresa", NomeEmpresa);
    Parametro(r, "pCabecalho", windowTitle());
    if (nome == QLatin1String("RvPontoPedidoGrupo")) {
        Parametro(r, "Grupo", S("Grupo: ") + f.nomeGrupo);
        Parametro(r, "SubGrupo", f.subgrupo ? S("SubGrupo: ") + f.nomeSubgrupo : S("SubGrup: TODOS"));
    }
    r.bind(kViewTabela2, std::move(d.tabela2));
    r.bind(kViewTabela, std::move(d.tabela));
    Executa(r);
}

void TFrmRelatorioPosicaoEstoque::estoqueGrupo() {
    const TFiltroEstoque f = filtro();
    // One of the three is enough: all groups, a group, or a subgroup by itself. The check comes
    // before the query, so the whole stock is listed only when all groups were asked for.
    if (!f.todosGrupos && !f.grupo && !f.subgrupo) {
        Alerta(S("Favor Informar Filtro"));
        return;
    }
    TDadosEstoque d = LeEstoqueGrupo(conexao(), f);
    if (d.tabela.isEmpty())
        return nenhumRegistro();
    if (perguntaMatricial())
        return ImprimirComEstoque(Impressora, NomeEmpresa, windowTitle(), d.tabela);
    report::Report r = LayoutEstoque(LayoutEstoqueGrupo(f));
    parametros(r, f.todosGrupos ? lista_grupo->currentText() : f.nomeGrupo + S("-") + f.nomeSubgrupo);
    // The second table goes only with the all-groups choice; for a single group or subgroup the
    // report gets tabela alone.
    if (f.todosGrupos)
        r.bind(kViewTabela2, std::move(d.tabela2));
    r.bind(kViewTabela, std::move(d.tabela));
    Executa(r);
}

void TFrmRelatorioPosicaoEstoque::listaFornecedor() {
    const QString texto = fornecedor->codigo->text().trimmed();
    // An empty code is passed as no value and not as 0, so the reading can tell a missing supplier
    // from a real code.
    TDadosEstoque d = LeListaFornecedor(
        conexao(), texto.isEmpty() ? std::nullopt : std::optional<qint64>(texto.toLongLong()));
    if (d.tabela.isEmpty())
        return nenhumRegistro();
    report::Report r = LayoutEstoque(S("RvListaProdutosFornecedor"));
    // Suppliers and products are bound as separate views, so both have to be in place before the
    // report runs. This list does not ask about the matrix printer.
    r.bind(kViewFornecedores, std::move(d.tabela2));
    r.bind(kViewTabela, std::move(d.tabela));
    Executa(r);
}

void TFrmRelatorioPosicaoEstoque::listaMarca() {
    TDadosEstoque d = LeListaMarca(conexao(), filtro().marca);
    // Here tabela2 decides whether there is a report, unlike the supplier list, which tests
    // tabela.
    if (d.tabela2.isEmpty())
        return nenhumRegistro();
    report::Report r = LayoutEstoque(S("RvListaMarca"));
    r.bind(kViewTabela2, std::move(d.tabela2));
    r.bind(kViewTabela, std::move(d.tabela));
    Executa(r);
}
