/*
 * Changes many products at once: a filter by group, subgroup, brand or promotion date loads a
 * preview, ticks choose which columns change, and the update is applied to the filtered set.
 * BtnCarregaProdClick must come first, since it stores filtro_ and opens the panel; AtualizarClick
 * works from that stored filter, not from the filter controls. camposDaTela gathers the ticked
 * values, ChecaAlteracao may refuse them and AplicaAlteracaoProdutos carries them out.
 * precoEditado recalculates the linked price fields during editing, and a separate report lists
 * the products whose promotion ends on the chosen day.
 */
#include "catalogue/uFrmAlterProdutosGrupo.h"

#include "catalogue/PrecosAlteracaoLote.h"
#include "catalogue/uFrmCadastro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using tulvar::Decimal;

TFrmAlterProdutosGrupo* FrmAlterProdutosGrupo = nullptr;

namespace {
// The sixteen tick boxes in the order the statement is built and checked.
const QList<QPair<QString, QString>> kTicks = {
    {QStringLiteral("AlterarUN"), QStringLiteral("UN")},
    {QStringLiteral("AlterarCusto"), QStringLiteral("Custo")},
    {QStringLiteral("AlterarML"), QStringLiteral("%ML")},
    {QStringLiteral("AlterarPrecoVista"), QStringLiteral("Preço Vista")},
    {QStringLiteral("AlterarJuros"), QStringLiteral("Juros")},
    {QStringLiteral("AlterarPrecoPrazo"), QStringLiteral("Preço Prazo")},
    {QStringLiteral("AlterarPrecoGelado"), QStringLiteral("Preço Gelado")},
    {QStringLiteral("AlterarMarca"), QStringLiteral("Marca")},
    {QStringLiteral("AlterarGrupo"), QStringLiteral("Grupo")},
    {QStringLiteral("AlterarSubGrupo"), QStringLiteral("SubGrupo")},
    {QStringLiteral("AlterarFornecedor"), QStringLiteral("Código Fornecedor")},
    {QStringLiteral("AlterarNCM"), QStringLiteral("NCM")},
    {QStringLiteral("AlterarPerfilFiscalNFE"), QStringLiteral("Perfil Fiscal NFE")},
    {QStringLiteral("AlterarPerfilFiscalSAT"), QStringLiteral("Perfil Fiscal SAT")},
    {QStringLiteral("AlterarPromocao"), QStringLiteral("Promoção")},
    {QStringLiteral("AlterarOrigem"), QStringLiteral("Origem")},
};

// Blank or unreadable text counts as zero, so a caller that must tell blank from zero looks at the
// text itself, as precoEditado does for custo.
Decimal valor(const QLineEdit* e) {
    return tulvar::parseScreenDecimal(e->text().trimmed()).value_or(Decimal());
}
// Ties go to the even digit: 2.345 is shown with the digits of 2.34, and 2.355 with those of 2.36.
void mostra(QLineEdit* e, const Decimal& d) {
    e->setText(tulvar::formatDecimalPlain(d, 2, tulvar::Rounding::HalfEven));
}
// Nothing is returned for the blank entry that enche puts first, because it carries no data; that
// is how "no choice" is told from a key of 0.
std::optional<qint64> chave(const QComboBox* c) {
    const QVariant v = c->currentData();
    if (!v.isValid() || c->currentIndex() < 0)
        return std::nullopt;
    return v.toLongLong();
}
// Blank or unreadable text gives an invalid QDate, not today's date.
QDate dataDe(const QLineEdit* e) {
    return tulvar::parseScreenDate(e->text().trimmed()).value_or(QDate());
}
void enche(QComboBox* c, const tulvar::db::Result& r, const QString& chaveCol, const QString& nomeCol) {
    c->clear();
    // The blank entry at index 0 means no choice and is what limpaEditores goes back to.
    c->addItem(QString());
    for (int i = 0; i < r.rows(); ++i)
        c->addItem(r.text(i, nomeCol), r.integerOr(i, chaveCol, 0));
    c->setCurrentIndex(0);
}
} // namespace

TFrmAlterProdutosGrupo::TFrmAlterProdutosGrupo(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Alteração de Produtos por Grupo"), parent, conexao) {
    setObjectName(QStringLiteral("FrmAlterProdutosGrupo"));
    if (FrmMenu)
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
    // The finished report goes out through this callable, so relatorio_promocaoClick does not
    // depend on how it is shown or printed.
    Executa = [this](tulvar::report::Report& r) { tulvar::report::execute(r, this); };
    auto* v = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    const auto combo = [this](const QString& nome) {
        auto* c = new QComboBox(this);
        c->setObjectName(nome);
        return c;
    };
    cbgrupo = combo(QStringLiteral("cbgrupo"));
    cbSubGrupo = combo(QStringLiteral("cbSubGrupo"));
    filtrarmarca = combo(QStringLiteral("filtrarmarca"));
    filtro_data_promocao = new QCheckBox(QStringLiteral("Promoção"), this);
    filtro_data_promocao->setObjectName(QStringLiteral("filtro_data_promocao"));
    filtro_data_fim = new QDateEdit(tulvar::Clock::today(), this);
    filtro_data_fim->setObjectName(QStringLiteral("filtro_data_fim"));
    filtro_data_fim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Opened by filtro_data_promocaoClick, together with the report button.
    filtro_data_fim->setEnabled(false);
    BtnCarregaProd = new QPushButton(QStringLiteral("Carregar "), this);
    BtnCarregaProd->setObjectName(QStringLiteral("BtnCarregaProd"));
    for (QWidget* w :
         {static_cast<QWidget*>(new QLabel(QStringLiteral("Grupo"), this)), static_cast<QWidget*>(cbgrupo),
          static_cast<QWidget*>(new QLabel(QStringLiteral("SubGrupo"), this)),
          static_cast<QWidget*>(cbSubGrupo), static_cast<QWidget*>(new QLabel(QStringLiteral("Marca"), this)),
          static_cast<QWidget*>(filtrarmarca), static_cast<QWidget*>(filtro_data_promocao),
          static_cast<QWidget*>(new QLabel(QStringLiteral("Data da Promoção"), this)),
          static_cast<QWidget*>(filtro_data_fim), static_cast<QWidget*>(BtnCarregaProd)})
        filtro->addWidget(w);
    v->addLayout(filtro);
    v->addWidget(new QLabel(QStringLiteral("Produtos que serão Afetados"), this));
    produtos = new tulvar::ui::ResultModel(this);
    produtos->setColumns({{QStringLiteral("codigo"), QStringLiteral("Código")},
                          {QStringLiteral("nome"), QStringLiteral("Descrição")},
                          {QStringLiteral("grupo"), QStringLiteral("Grupo")},
                          {QStringLiteral("subgrupo"), QStringLiteral("SubGrupo")},
                          {QStringLiteral("ncm"), QStringLiteral("NCM")},
                          {QStringLiteral("codigo_perfil_fiscal"), QStringLiteral("Cód. Perfil Fiscal")},
                          {QStringLiteral("classifica_origem"), QStringLiteral("Origem")},
                          {QStringLiteral("data_inicio_promocao"), QStringLiteral("Inicio Promoção")},
                          {QStringLiteral("data_fim_promocao"), QStringLiteral("Fim Promoção")},
                          {QStringLiteral("preco_promocao"), QStringLiteral("Preço Promoção")}});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(produtos);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grade);

    painel = new QGroupBox(this);
    painel->setObjectName(QStringLiteral("painel"));
    auto* g = new QGridLayout(painel);
    const auto linha = [this](const QString& nome) {
        auto* e = new QLineEdit(painel);
        e->setObjectName(nome);
        return e;
    };
    un = combo(QStringLiteral("un"));
    custo = linha(QStringLiteral("custo"));
    ml = linha(QStringLiteral("ml"));
    preco_vista = linha(QStringLiteral("preco_vista"));
    juros = linha(QStringLiteral("juros"));
    preco_prazo = linha(QStringLiteral("preco_prazo"));
    preco_gelado = linha(QStringLiteral("preco_gelado"));
    marca = combo(QStringLiteral("marca"));
    grupo = combo(QStringLiteral("grupo"));
    subgrupo = combo(QStringLiteral("subgrupo"));
    codigo_fornecedor = linha(QStringLiteral("codigo_fornecedor"));
    nome_fornecedor = linha(QStringLiteral("nome_fornecedor"));
    nome_fornecedor->setReadOnly(true);
    NCM = linha(QStringLiteral("NCM"));
    PerfilFiscalNFE = linha(QStringLiteral("PerfilFiscalNFE"));
    PerfilFiscalSAT = linha(QStringLiteral("PerfilFiscalSAT"));
    data_inicio = linha(QStringLiteral("data_inicio"));
    data_fim = linha(QStringLiteral("data_fim"));
    preco_promocao = linha(QStringLiteral("preco_promocao"));
    Origem = combo(QStringLiteral("Origem"));
    // Being editable, Origem can hold a text outside the three entries; camposDaTela passes on the
    // text, not an index.
    Origem->setEditable(true);
    Origem->addItems({QStringLiteral("0 - Nacional"), QStringLiteral("1 - Estrangeira - Importação Direta"),
                      QStringLiteral("2 - Estrangeira - Adquirida no Mercado Interno")});
    // Entry i belongs to tick i of kTicks: both have sixteen entries in the same order, and the
    // loop below pairs them by index alone. A tick added or moved needs the same change here and
    // in HabilitaEditores. The promotion tick governs three editors, placed in columns 1 to 3 of
    // its row.
    const QList<QList<QWidget*>> editores = {{un},
                                             {custo},
                                             {ml},
                                             {preco_vista},
                                             {juros},
                                             {preco_prazo},
                                             {preco_gelado},
                                             {marca},
                                             {grupo},
                                             {subgrupo},
                                             {codigo_fornecedor, nome_fornecedor},
                                             {NCM},
                                             {PerfilFiscalNFE},
                                             {PerfilFiscalSAT},
                                             {data_inicio, data_fim, preco_promocao},
                                             {Origem}};
    for (int i = 0; i < kTicks.size(); ++i) {
        auto* t = new QCheckBox(kTicks.at(i).second, painel);
        t->setObjectName(kTicks.at(i).first);
        ticks.insert(kTicks.at(i).first, t);
        g->addWidget(t, i, 0);
        for (int k = 0; k < editores.at(i).size(); ++k) {
            // combo() made its boxes children of the window; under painel they are enabled and
            // disabled with it.
            editores.at(i).at(k)->setParent(painel);
            g->addWidget(editores.at(i).at(k), i, k + 1);
        }
        tulvar::ui::connectGuarded(t, &QCheckBox::toggled, this, [this] { HabilitaEditores(); });
    }
    // Nothing can be entered here before a preview is loaded; BtnCarregaProdClick opens the panel.
    painel->setEnabled(false);
    v->addWidget(painel);
    auto* b = new QHBoxLayout;
    Atualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    Atualizar->setObjectName(QStringLiteral("Atualizar"));
    relatorio_promocao = new QPushButton(QStringLiteral("Relatório Promoção"), this);
    relatorio_promocao->setObjectName(QStringLiteral("relatorio_promocao"));
    relatorio_promocao->setEnabled(false);
    b->addStretch();
    b->addWidget(Atualizar);
    b->addWidget(relatorio_promocao);
    v->addLayout(b);

    // The lists are filled before the handlers further down are connected, so the index changes
    // made here start no subgroup queries.
    enche(cbgrupo, this->conexao().exec(QStringLiteral("select * from grupo")), QStringLiteral("codigo"),
          QStringLiteral("nome"));
    enche(filtrarmarca, this->conexao().exec(QStringLiteral("select * from marca")), QStringLiteral("codigo"),
          QStringLiteral("nome"));
    enche(marca, this->conexao().exec(QStringLiteral("select * from marca")), QStringLiteral("codigo"),
          QStringLiteral("nome"));
    enche(grupo, this->conexao().exec(QStringLiteral("select * from grupo")), QStringLiteral("codigo"),
          QStringLiteral("nome"));
    const tulvar::db::Result uns = this->conexao().exec(QStringLiteral("select * from unidade_medida"));
    // Units carry no key as item data: the text itself is the value camposDaTela reads.
    un->addItem(QString());
    for (int i = 0; i < uns.rows(); ++i)
        un->addItem(uns.text(i, QStringLiteral("un")));

    tulvar::ui::connectGuarded(BtnCarregaProd, &QPushButton::clicked, this,
                               [this] { BtnCarregaProdClick(); });
    tulvar::ui::connectGuarded(Atualizar, &QPushButton::clicked, this, [this] { AtualizarClick(); });
    tulvar::ui::connectGuarded(relatorio_promocao, &QPushButton::clicked, this,
                               [this] { relatorio_promocaoClick(); });
    tulvar::ui::connectGuarded(filtro_data_promocao, &QCheckBox::clicked, this,
                               [this] { filtro_data_promocaoClick(); });
    // A group with a key replaces the subgroup list with its own; for the blank entry chave gives
    // nothing and no query runs. filtroDaTela ignores the subgroup in that case.
    tulvar::ui::connectGuarded(cbgrupo, &QComboBox::currentIndexChanged, this, [this] {
        tulvar::ui::guarded([&] {
            if (const auto g = chave(cbgrupo))
                enche(cbSubGrupo,
                      this->conexao().exec(
                          QStringLiteral("select * from subgrupo where codigo_grupo = :pGrupo"),
                          {{QStringLiteral("pGrupo"), *g}}),
                      QStringLiteral("codigo"), QStringLiteral("nome"));
        });
    });
    // The same dependency for the new values: subgrupo is filled from the group the products are
    // to move to, not from the filter's group.
    tulvar::ui::connectGuarded(grupo, &QComboBox::currentIndexChanged, this, [this] {
        tulvar::ui::guarded([&] {
            if (const auto g = chave(grupo))
                enche(subgrupo,
                      this->conexao().exec(
                          QStringLiteral("select * from subgrupo where codigo_grupo = :pGrupo"),
                          {{QStringLiteral("pGrupo"), *g}}),
                      QStringLiteral("codigo"), QStringLiteral("nome"));
        });
    });
    // Two kinds of event reach precoEditado: leaving a field sends its object name, while typing
    // in juros or preco_vista sends the name with _valor. textEdited is emitted only for the
    // user's typing, so the texts set by mostra do not come back through it.
    for (QLineEdit* e : {custo, ml, preco_vista, juros, preco_prazo})
        tulvar::ui::connectGuarded(e, &QLineEdit::editingFinished, this,
                                   [this, e] { precoEditado(e->objectName()); });
    tulvar::ui::connectGuarded(juros, &QLineEdit::textEdited, this,
                               [this] { precoEditado(QStringLiteral("juros_valor")); });
    tulvar::ui::connectGuarded(preco_vista, &QLineEdit::textEdited, this,
                               [this] { precoEditado(QStringLiteral("preco_vista_valor")); });
    // Typing and leaving send the same name for this field, so both run MudaPrecoPrazo.
    tulvar::ui::connectGuarded(preco_prazo, &QLineEdit::textEdited, this,
                               [this] { precoEditado(QStringLiteral("preco_prazo")); });
    limpaEditores();
    HabilitaEditores();
    instalaTeclas();
}

// The global is emptied only by the window it points to, so that AbreAlterProdutosGrupo does not
// meet a pointer to a destroyed one.
TFrmAlterProdutosGrupo::~TFrmAlterProdutosGrupo() {
    tulvar::ui::markClosing(this);
    if (FrmAlterProdutosGrupo == this)
        FrmAlterProdutosGrupo = nullptr;
}

// Reads the five linked values into p, lets the rule for the event change p in place, then writes
// back the fields listed for that event. For example, typing in preco_vista sends
// preco_vista_valor: RegraA runs, preco_prazo and juros are rewritten, and custo and ml stay
// untouched. A call that arrives while calculando_ is set returns at once.
void TFrmAlterProdutosGrupo::precoEditado(const QString& evento) {
    if (calculando_)
        return;
    calculando_ = true;
    alteracao_lote::Precos p{valor(custo), valor(ml), valor(preco_vista), valor(juros), valor(preco_prazo)};
    // A custo field showing zero counts as filled; only an erased one skips the rules that start
    // from cost. The write-back happens even then and shows the values just read with two
    // decimals.
    const bool textoCusto = !custo->text().trimmed().isEmpty();
    if (evento == QLatin1String("custo") || evento == QLatin1String("ml")) {
        if (textoCusto)
            alteracao_lote::SaiCustoOuMargem(p);
    } else if (evento == QLatin1String("preco_vista")) {
        if (textoCusto)
            alteracao_lote::SaiPrecoVista(p);
    } else if (evento == QLatin1String("preco_vista_valor")) {
        alteracao_lote::RegraA(p);
    } else if (evento == QLatin1String("juros")) {
        // Leaving juros recalculates only with a cash price above zero, whereas typing in it goes
        // through MudaJuros without that test.
        if (!preco_vista->text().trimmed().isEmpty() && p.preco_vista > Decimal())
            alteracao_lote::RegraA(p);
    } else if (evento == QLatin1String("juros_valor")) {
        alteracao_lote::MudaJuros(p);
    } else if (evento == QLatin1String("preco_prazo")) {
        alteracao_lote::MudaPrecoPrazo(p);
    }
    // Only the fields the event computes are written back; the one being typed keeps its text.
    const QMap<QString, QList<QLineEdit*>> escreve = {
        {QStringLiteral("custo"), {preco_vista, preco_prazo}},
        {QStringLiteral("ml"), {preco_vista, preco_prazo}},
        {QStringLiteral("preco_vista"), {preco_prazo, juros, ml}},
        {QStringLiteral("preco_vista_valor"), {preco_prazo, juros}},
        {QStringLiteral("juros"), {preco_prazo, juros}},
        {QStringLiteral("juros_valor"), {ml, preco_prazo}},
        {QStringLiteral("preco_prazo"), {juros}},
    };
    // All five are listed but only the event's fields are used; an event name without an entry in
    // escreve yields an empty list and writes nothing.
    const QMap<QLineEdit*, Decimal> valores = {{custo, p.custo},
                                               {ml, p.ml},
                                               {preco_vista, p.preco_vista},
                                               {juros, p.juros},
                                               {preco_prazo, p.preco_prazo}};
    for (QLineEdit* e : escreve.value(evento))
        mostra(e, valores.value(e));
    calculando_ = false;
}

void TFrmAlterProdutosGrupo::HabilitaEditores() {
    // Same order as kTicks again. nome_fornecedor is left out: it is read-only whatever the tick
    // says.
    const QList<QList<QWidget*>> editores = {{un},
                                             {custo},
                                             {ml},
                                             {preco_vista},
                                             {juros},
                                             {preco_prazo},
                                             {preco_gelado},
                                             {marca},
                                             {grupo},
                                             {subgrupo},
                                             {codigo_fornecedor},
                                             {NCM},
                                             {PerfilFiscalNFE},
                                             {PerfilFiscalSAT},
                                             {data_inicio, data_fim, preco_promocao},
                                             {Origem}};
    for (int i = 0; i < kTicks.size(); ++i)
        for (QWidget* w : editores.at(i))
            w->setEnabled(ticks.value(kTicks.at(i).first)->isChecked());
    QCheckBox* sub = ticks.value(QStringLiteral("AlterarSubGrupo"));
    // A subgroup can change only together with its group: with AlterarSubGrupo ticked and
    // AlterarGrupo not, the loop enables subgrupo and this step shuts it again. isEnabled() is
    // also false while the panel is disabled, so the method has to run again once the panel opens.
    sub->setEnabled(grupo->isEnabled());
    subgrupo->setEnabled(grupo->isEnabled() && sub->isChecked());
    // With the promotion filter on, only the end date of the three can stay open; this must follow
    // the loop, which may have enabled all three.
    if (filtro_data_promocao->isChecked()) {
        data_inicio->setEnabled(false);
        preco_promocao->setEnabled(false);
    }
}

void TFrmAlterProdutosGrupo::filtro_data_promocaoClick() {
    const bool on = filtro_data_promocao->isChecked();
    filtro_data_fim->setEnabled(on);
    ticks.value(QStringLiteral("AlterarPromocao"))->setChecked(on);
    relatorio_promocao->setEnabled(on);
    // setChecked emits toggled only on a change, so the call is needed for the case where the tick
    // already had this state.
    HabilitaEditores();
}

void TFrmAlterProdutosGrupo::limpaEditores() {
    // Index 0 is the blank entry; a list not filled yet, such as subgrupo before a group is
    // chosen, has no entry to select.
    for (QComboBox* c : {un, marca, grupo, subgrupo})
        c->setCurrentIndex(c->count() ? 0 : -1);
    for (QLineEdit* e : {codigo_fornecedor, nome_fornecedor, NCM, PerfilFiscalNFE, PerfilFiscalSAT,
                         data_inicio, data_fim, preco_promocao})
        e->clear();
    // Origem has no blank entry, so the selection and the edit text are both cleared.
    Origem->setCurrentIndex(-1);
    Origem->clearEditText();
    calculando_ = true;
    // Prices return to a displayed zero, not to blank, so a custo left alone counts as filled in
    // precoEditado.
    for (QLineEdit* e : {custo, ml, preco_vista, juros, preco_prazo, preco_gelado})
        mostra(e, Decimal());
    calculando_ = false;
}

FiltroAlteracao TFrmAlterProdutosGrupo::filtroDaTela() const {
    FiltroAlteracao f;
    f.promocao = filtro_data_promocao->isChecked();
    f.dataPromocao = filtro_data_fim->date();
    f.grupo = chave(cbgrupo);
    // A subgroup counts only under a chosen group; cbSubGrupo may still list those of a group
    // chosen before.
    if (f.grupo)
        f.subgrupo = chave(cbSubGrupo);
    f.marca = chave(filtrarmarca);
    return f;
}

// Only ticked columns are filled in; the rest stay as CamposAlteracao creates them. A ticked price
// left blank is sent as zero by valor, and a ticked brand or group on its blank entry as key 0
// with an empty name.
CamposAlteracao TFrmAlterProdutosGrupo::camposDaTela() const {
    CamposAlteracao c;
    const auto t = [this](const char* n) { return ticks.value(QString::fromLatin1(n))->isChecked(); };
    const auto cn = [](const QComboBox* cb) { return CodigoNome{chave(cb).value_or(0), cb->currentText()}; };
    if (t("AlterarUN"))
        c.un = un->currentText();
    if (t("AlterarCusto"))
        c.custo = valor(custo);
    if (t("AlterarML"))
        c.ml = valor(ml);
    if (t("AlterarPrecoVista"))
        c.preco_vista = valor(preco_vista);
    if (t("AlterarJuros"))
        c.juros = valor(juros);
    if (t("AlterarPrecoPrazo"))
        c.preco_prazo = valor(preco_prazo);
    if (t("AlterarPrecoGelado"))
        c.preco_gelado = valor(preco_gelado);
    if (t("AlterarMarca"))
        c.marca = cn(marca);
    // HabilitaEditores disables the subgroup tick without removing its mark, so the mark is read
    // only when the group is ticked.
    if (t("AlterarGrupo")) {
        c.grupo = cn(grupo);
        if (t("AlterarSubGrupo"))
            c.subgrupo = cn(subgrupo);
    }
    if (t("AlterarFornecedor"))
        c.fornecedor = CodigoNome{codigo_fornecedor->text().trimmed().toLongLong(), nome_fornecedor->text()};
    if (t("AlterarNCM"))
        c.ncm = NCM->text();
    if (t("AlterarPerfilFiscalNFE"))
        c.perfilNfe = PerfilFiscalNFE->text().trimmed().toLongLong();
    if (t("AlterarPerfilFiscalSAT"))
        c.perfilSat = PerfilFiscalSAT->text().trimmed().toLongLong();
    // The price does not pass through valor here: blank or unreadable text stays absent rather
    // than becoming zero. Unreadable dates arrive as invalid QDate values.
    if (t("AlterarPromocao"))
        c.promocao = CamposAlteracao::Promocao{dataDe(data_inicio), dataDe(data_fim),
                                               tulvar::parseScreenDecimal(preco_promocao->text().trimmed())};
    if (t("AlterarOrigem"))
        c.origem = Origem->currentText();
    return c;
}

// Finds an editor by the object name set in the constructor; null when no child has it, which
// AtualizarClick checks before giving focus.
QWidget* TFrmAlterProdutosGrupo::editor(const QString& nome) const {
    return findChild<QWidget*>(nome);
}

void TFrmAlterProdutosGrupo::BtnCarregaProdClick() {
    const FiltroAlteracao f = filtroDaTela();
    const std::optional<SqlAlteracao> s = SqlPreviewAlteracao(f);
    // Without a statement there is nothing to load; the previous preview, filtro_ and the panel
    // remain as they were, and the same holds when no product is found.
    if (!s) {
        Alerta(QStringLiteral("Selecione um tipo de filtro para Filtrar!"));
        cbgrupo->setFocus();
        return;
    }
    tulvar::db::Result r = conexao().exec(s->sql, s->params);
    if (r.isEmpty()) {
        Alerta(QStringLiteral("Nenhum produto encontrado!"));
        return;
    }
    produtos->setResult(std::move(r));
    // Stored only once the grid has this filter's result, so that the update reaches what the user
    // saw.
    filtro_ = f;
    limpaEditores();
    // The panel is opened before HabilitaEditores, whose subgroup step reads grupo->isEnabled()
    // and would find it false under a disabled panel.
    painel->setEnabled(true);
    ticks.value(QStringLiteral("AlterarPromocao"))->setChecked(f.promocao);
    HabilitaEditores();
}

void TFrmAlterProdutosGrupo::AtualizarClick() {
    if (!filtro_)
        return;
    // The change reaches the products the preview shows: the filter it was loaded with.
    const FiltroAlteracao f = *filtro_;
    const CamposAlteracao c = camposDaTela();
    // Present only when the preview was filtered by promotion date. The value inside may still be
    // an invalid QDate, so a date left blank differs from a filter without promotion.
    const std::optional<QDate> novoFim = f.promocao ? std::optional<QDate>(dataDe(data_fim)) : std::nullopt;
    if (const auto recusa = ChecaAlteracao(f, c, novoFim)) {
        Alerta(recusa->mensagem);
        if (QWidget* w = editor(recusa->editor))
            w->setFocus();
        return;
    }
    try {
        AplicaAlteracaoProdutos(conexao(), SqlAlteracaoProdutos(f, c, novoFim));
    } catch (const std::exception& e) {
        Alerta(QStringLiteral("Ocorreu um erro inesperado: ") + tulvar::ui::failureText(e));
        // Rethrowing leaves before the resets below, so ticks and typed values remain for another
        // attempt.
        throw;
    }
    Aviso(QStringLiteral("Atualização foi concluída com sucesso!"));
    for (QCheckBox* t : ticks)
        t->setChecked(false);
    filtro_data_promocao->setChecked(false);
    // setChecked does not emit clicked, so the handler is called by hand to shut the date field
    // and the report button.
    filtro_data_promocaoClick();
    limpaEditores();
    // The preview is read again with the stored filter, as the promotion box on the screen was
    // just reset. Products whose group or brand was changed may no longer match, so the grid can
    // shrink or become empty. This filter already gave a statement when it was loaded.
    const std::optional<SqlAlteracao> s = SqlPreviewAlteracao(f);
    produtos->setResult(conexao().exec(s->sql, s->params));
}

void TFrmAlterProdutosGrupo::relatorio_promocaoClick() {
    // The day comes from the screen, not from filtro_, so the report needs no loaded preview.
    const QDate dia = filtro_data_fim->date();
    tulvar::db::Result r =
        conexao().exec(QStringLiteral("select codigo, nome, un, preco_promocao, preco_vista from produtos "
                                      "where data_fim_promocao = :Dia  "
                                      "order by codigo"),
                       {{QStringLiteral("Dia"), dia}});
    if (r.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Registro Encontrado!"));
        return;
    }
    using namespace tulvar::report;
    Report rep(QStringLiteral("RelatorioProdutosPromocionais"));
    PageLayout& p = rep.addPage();
    const double w = p.bodyWidth();
    rep.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório Produtos Promocionais"));
    rep.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    rep.setParam(QStringLiteral("Pobs"), QStringLiteral("Promoção Dia ") + tulvar::formatDate(dia).trimmed());
    Band cab(24);
    cab << hline(0, 0, w)
        << text(param(QStringLiteral("Pcabecalho")), 0, 1, w, 6).font(arial(12, true)).center()
        << text(param(QStringLiteral("Pempresa")), 0, 7, w, 5).font(arial(10, true)).center()
        << text(param(QStringLiteral("Pobs")), 0, 12, w, 5).center()
        << text(lit(QStringLiteral("Impresso Em: ")) + var(Variable::DateShort) +
                    lit(QStringLiteral(" Às ")) + var(Variable::TimeShort),
                0, 17, w, 5)
               .font(arial(8))
               .right()
        << hline(0, 23, w);
    p.pageHeader = cab;
    Band colunas(6);
    // Offsets and widths repeat those of linhaDet below, keeping each heading over its column: the
    // promotion price spans 130 to 158 and the cash price 160 to 190.
    colunas << text(lit(QStringLiteral("Código")), 0, 0, 25, 5).bold()
            << text(lit(QStringLiteral("Nome")), 27, 0, 90, 5).bold()
            << text(lit(QStringLiteral("UN")), 118, 0, 12, 5).bold()
            << text(lit(QStringLiteral("Preço Prom.")), 130, 0, 28, 5).bold().right()
            << text(lit(QStringLiteral("Preço a Vista")), 160, 0, 30, 5).bold().right();
    const Format dinheiro = Format::number(QStringLiteral("#,##0.00"));
    Band linhaDet(5);
    linhaDet << text(field(QStringLiteral("codigo")), 0, 0, 25, 5)
             << text(field(QStringLiteral("nome")), 27, 0, 90, 5)
             << text(field(QStringLiteral("un")), 118, 0, 12, 5)
             << text(field(QStringLiteral("preco_promocao"), dinheiro), 130, 0, 28, 5).right()
             << text(field(QStringLiteral("preco_vista"), dinheiro), 160, 0, 30, 5).right();
    // The name produtos ties this band to the result bound under the same name below, and the
    // field names in linhaDet must match the selected columns.
    p.add(DataBand(QStringLiteral("produtos")).withHeader(colunas).withDetail(linhaDet));
    Band rodape(6);
    // Page number and page total, printed as in 1\3.
    rodape << text(var(Variable::CurrentPage) + lit(QStringLiteral("\\")) + var(Variable::TotalPages), 0, 0,
                   w, 5)
                  .center();
    p.pageFooter = rodape;
    rep.bind(QStringLiteral("produtos"), std::move(r));
    Executa(rep);
}

TFrmAlterProdutosGrupo* AbreAlterProdutosGrupo(QWidget* parent) {
    return MostraCadastro(FrmAlterProdutosGrupo, parent);
}
