/*
 * Builds the carrier row of the NF-e editor's header and the upper-tab pages, and carries their
 * values to and from the note's header record. Mostra fills the fields from the header's columns
 * and Le writes them back, an empty field going back as null. The volumes page has neither: it
 * inserts and deletes child rows at once and then reloads its grid. The editor's freight combo is
 * the state the pages share, as its index 3 locks the carrier row, the tabs and the delivery
 * address group. Code fields are looked up when the user leaves them, and a search dialog fills
 * the same fields.
 */
#include "nfe/PaginasTransporteNFe.h"

#include "nfe/PaginasNFe.h"
#include "nfe/TransporteNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// A tamanho of 0 leaves QLineEdit's own length limit in place. The object name is what findChild
// would look the field up by, and pai owns the new widget.
QLineEdit* Campo(QWidget* pai, const char* nome, int tamanho, bool maiusculas) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    if (maiusculas)
        InstalaMaiusculas(e);
    return e;
}
// Takes two grid rows, the label at linha and the field right under it, so callers step linha by
// 2. With linha 4 the label is in row 4 and the field in row 5, which is why a lookup button
// beside that field is added at row 5. Only the field spans largura columns.
void Rotulo(QGridLayout* g, QWidget* pai, const char* texto, QWidget* w, int linha, int coluna,
            int largura = 1) {
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setBuddy(w);
    g->addWidget(l, linha, coluna);
    g->addWidget(w, linha + 1, coluna, 1, largura);
}
QString Texto(TFrmEmitirNFE& w, const char* coluna) {
    return w.Registro().Texto(QString::fromLatin1(coluna));
}
// Replaces the column's value in the header held in memory. An invalid QVariant is how this file
// stores "no value".
void Poe(TFrmEmitirNFE& w, const char* coluna, const QVariant& v) {
    w.Registro().Cabecalho().insert(QString::fromLatin1(coluna), v);
}
// The text is not trimmed: a field holding one space is stored as that space, and only a truly
// empty one becomes null.
QVariant TextoOuNulo(const QLineEdit* e) {
    return e->text().isEmpty() ? QVariant() : QVariant(e->text());
}
// F6 in the field presses its lookup button.
void AtalhoPesquisa(QWidget* campo, QPushButton* botao, QWidget* dono) {
    auto* s = new QShortcut(Qt::Key_F6, campo);
    // The shortcut fires only while campo itself has the focus, so several fields of the window
    // can each have their own F6 without being ambiguous.
    s->setContext(Qt::WidgetShortcut);
    ui::connectGuarded(s, &QShortcut::activated, dono, [botao] {
        if (botao->isEnabled())
            botao->click();
    });
}
// Runs `f` when the tab of `pagina` is shown.
void AoMostrar(QWidget* pagina, QTabWidget* abas, std::function<void()> f) {
    // Having pagina as the context object ends the connection when the page's widget is destroyed.
    // The signal comes only when the current tab changes, so f does not run for a tab that was
    // already in front when this was connected.
    ui::connectGuarded(abas, &QTabWidget::currentChanged, pagina, [pagina, abas, f = std::move(f)] {
        if (abas->currentWidget() == pagina)
            f();
    });
}
// Leaving the freight choice.
class TFiltroSaida : public QObject {
public:
    TFiltroSaida(std::function<void()> f, QObject* pai) : QObject(pai), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // FocusOut also arrives when the whole window loses activation, not just when the user
        // moves to another field, so f_ must bear being run repeatedly. The event is then passed
        // on, and the watched widget still handles it.
        if (e->type() == QEvent::FocusOut)
            ui::guarded(f_);
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_;
};
} // namespace

TTransporteNFe::TTransporteNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* g = new QGridLayout(pagina);
    g->setContentsMargins(0, 0, 0, 0);
    codigo_transportadora = Campo(pagina, "codigo_transportadora", 0, false);
    // Digits, letters, space, backspace and delete are the keys the field takes.
    codigo_transportadora->setValidator(
        new QRegularExpressionValidator(QRegularExpression(S("[\\p{L}\\d ]*")), codigo_transportadora));
    btnPesquisaTransportadora = new QPushButton(S("..."), pagina);
    btnPesquisaTransportadora->setObjectName(S("btnPesquisaTransportadora"));
    btnPesquisaTransportadora->setToolTip(S("Pesquisa De TRANSPORTADORA [F6]"));
    nome_transportadora = Campo(pagina, "nome_transportadora", 60, true);
    placa_transportadora = Campo(pagina, "placa_transportadora", 8, true);
    Rotulo(g, pagina, "Código", codigo_transportadora, 0, 0);
    g->addWidget(btnPesquisaTransportadora, 1, 1);
    Rotulo(g, pagina, "Transportadora", nome_transportadora, 0, 2);
    Rotulo(g, pagina, "Placa", placa_transportadora, 0, 3);
    local_entrega = new QGroupBox(S("Endereço de Entrega"), pagina);
    local_entrega->setObjectName(S("local_entrega"));
    auto* le = new QHBoxLayout(local_entrega);
    entregaCliente = new QRadioButton(S("Endereço do Cliente"), local_entrega);
    entregaCliente->setObjectName(S("entregaCliente"));
    entregaOutro = new QRadioButton(S("Outro Endereço"), local_entrega);
    entregaOutro->setObjectName(S("entregaOutro"));
    le->addWidget(entregaCliente);
    le->addWidget(entregaOutro);
    grupoEntrega_ = new QButtonGroup(local_entrega);
    // The button ids are the values kept in the local_entrega column, 0 for the customer's address
    // and 1 for another one. Mostra and Le depend on these numbers, so changing them would change
    // the meaning of stored notes.
    grupoEntrega_->addButton(entregaCliente, 0);
    grupoEntrega_->addButton(entregaOutro, 1);
    g->addWidget(local_entrega, 0, 4, 2, 1);
    g->setColumnStretch(2, 1);

    ui::connectGuarded(btnPesquisaTransportadora, &QPushButton::clicked, pagina,
                       [this] { PesquisaTransportadoraClick(); });
    ui::connectGuarded(codigo_transportadora, &QLineEdit::editingFinished, pagina,
                       [this] { codigo_transportadoraExit(); });
    AtalhoPesquisa(codigo_transportadora, btnPesquisaTransportadora, pagina);
    ui::connectGuarded(janela.frete, &QComboBox::currentIndexChanged, pagina, [this] { freteChange(); });
    // The filter is a child of the combo, which deletes it if it goes first; the QPointer then
    // becomes null, so the destructor's delete is harmless in either order.
    filtroFrete_ = new TFiltroSaida([this] { freteExit(); }, janela.frete);
    janela.frete->installEventFilter(filtroFrete_);
    // Switching from one radio button to the other emits this signal twice, once for the button
    // going off and once for the one going on. Only the second is acted on, when the new choice is
    // in place.
    ui::connectGuarded(grupoEntrega_, &QButtonGroup::idToggled, pagina, [this](int, bool marcado) {
        if (marcado)
            local_entregaChange();
    });
}

TTransporteNFe::~TTransporteNFe() {
    // The editor's widgets are destroyed after its pages: the focus leaving the freight field
    // then must not call into this page.
    delete filtroFrete_;
}

void TTransporteNFe::Mostra() {
    codigo_transportadora->setText(Texto(janela_, "codigo_transportadora"));
    nome_transportadora->setText(Texto(janela_, "nome_transportadora"));
    placa_transportadora->setText(Texto(janela_, "placa_transportadora"));
    // An invalid value converts to 0, which is also the id of the customer's address. Without the
    // isValid test a note with no choice would show that button ticked.
    const QVariant entrega = janela_.Registro().Cabecalho().value(S("local_entrega"));
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are set. Otherwise the choice of the previously shown note could remain when the
    // new one has none.
    grupoEntrega_->setExclusive(false);
    entregaCliente->setChecked(entrega.isValid() && entrega.toInt() == 0);
    entregaOutro->setChecked(entrega.isValid() && entrega.toInt() == 1);
    grupoEntrega_->setExclusive(true);
    // Showing a note does not have to change the freight index, so its effects are applied here by
    // hand. For a note with freight index 3 this also unticks the choice just set from the record.
    freteChange();
}

void TTransporteNFe::Le() {
    // When InteiroDigitado yields no number the column is set to null instead of keeping the typed
    // text.
    const auto cod = nfe::InteiroDigitado(codigo_transportadora->text());
    Poe(janela_, "codigo_transportadora", cod ? QVariant(*cod) : QVariant());
    Poe(janela_, "nome_transportadora", TextoOuNulo(nome_transportadora));
    Poe(janela_, "placa_transportadora", TextoOuNulo(placa_transportadora));
    // checkedId is -1 when neither button is ticked, as after freteChange has cleared them, and
    // that is stored as null.
    const int id = grupoEntrega_->checkedId();
    Poe(janela_, "local_entrega", id < 0 ? QVariant() : QVariant(id));
}

// Keeps the mode in edicao_ before calling freteChange, because that method combines it with the
// freight to decide whether the search button is enabled. The last call therefore corrects the
// button when the freight has index 3.
void TTransporteNFe::DefineEdicao(bool edicao) {
    edicao_ = edicao;
    for (QLineEdit* e : {codigo_transportadora, nome_transportadora, placa_transportadora})
        e->setReadOnly(!edicao);
    btnPesquisaTransportadora->setEnabled(edicao);
    // Ignoring the mouse leaves the radio buttons with their normal look while the note is only
    // being viewed, where disabling them would grey out the choice.
    for (QRadioButton* b : {entregaCliente, entregaOutro})
        b->setAttribute(Qt::WA_TransparentForMouseEvents, !edicao);
    freteChange();
}

// Applies the freight choice to the rest of the editor. With index 3 the delivery choice is
// cleared and the carrier fields, the choice and the whole upper tab control are disabled; with
// another index they are enabled again. It can be run any number of times, and Mostra and
// DefineEdicao both rely on that.
void TTransporteNFe::freteChange() {
    const bool semFrete = janela_.frete->currentIndex() == 3;
    if (semFrete) {
        grupoEntrega_->setExclusive(false);
        entregaCliente->setChecked(false);
        entregaOutro->setChecked(false);
        grupoEntrega_->setExclusive(true);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{codigo_transportadora, nome_transportadora, placa_transportadora,
                                         local_entrega, janela_.cxPageControl1})
        w->setEnabled(!semFrete);
    btnPesquisaTransportadora->setEnabled(!semFrete && edicao_);
    // Needed even though the radio buttons report their changes: unticking them produces no "on"
    // signal, and the address group also depends on the freight index itself.
    local_entregaChange();
}

// Sets the default delivery choice when the freight field is left. A note being altered with a
// freight other than index 3 keeps the choice it has; in the other cases the customer's address is
// ticked.
void TTransporteNFe::freteExit() {
    if (janela_.FlagAlterar && janela_.frete->currentIndex() != 3)
        return;
    entregaCliente->setChecked(true);
}

void TTransporteNFe::local_entregaChange() {
    // The group belongs to the delivery page, so it is reached by the object name given in that
    // page's constructor; renaming it there breaks this link without a compile error. While that
    // page does not exist the lookup gives null and nothing is done. With index 1 and "Outro
    // Endereço" ticked the group is enabled; with index 3 it is disabled whatever is ticked.
    auto* entrega = janela_.findChild<QGroupBox*>(S("grupoEntrega"));
    if (entrega)
        entrega->setEnabled(janela_.frete->currentIndex() != 3 && entregaOutro->isChecked());
}

void TTransporteNFe::PesquisaTransportadoraClick() {
    TPesquisaDados p(pagina_);
    p.setConnection(&janela_.Registro().Conexao());
    p.JanelaPai = &janela_;
    p.TabelaPesquisa.Nome = S("transportadoras");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, placa")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Nome"), S("Placa")};
    p.GridPesquisa.NumeroColunas = 3;
    p.TituloPesquisa = S("Pesquisa De TRANSPORTADORA");
    // Without a confirmed choice the fields stay as they were.
    if (!p.Execute())
        return;
    // setText does not emit editingFinished, so the name is filled in here and not left to
    // codigo_transportadoraExit.
    codigo_transportadora->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    nome_transportadora->setText(p.ResultadoPesquisa().FieldText(S("nome")));
}

// Resolves the typed code when the field is left. A blank code clears the name, a known one fills
// name and plate and moves on to the plate, and an unknown one clears both fields, alerts and
// brings the focus back. Outside editing it does nothing, since a field that is only read can be
// left as well.
void TTransporteNFe::codigo_transportadoraExit() {
    if (!janela_.Edicao())
        return;
    // The validator lets spaces through, so a code made of spaces arrives here and is treated as
    // empty.
    if (codigo_transportadora->text().trimmed().isEmpty()) {
        codigo_transportadora->clear();
        nome_transportadora->clear();
        return;
    }
    if (const auto t =
            nfe::BuscaTransportadora(janela_.Registro().Conexao(), codigo_transportadora->text())) {
        nome_transportadora->setText(t->nome);
        placa_transportadora->setText(t->placa);
        placa_transportadora->setFocus();
        return;
    }
    // Cleared before the alert on purpose. If the message takes the focus and editingFinished is
    // emitted again, the nested call finds a blank code and ends there, instead of searching and
    // alerting a second time.
    codigo_transportadora->clear();
    nome_transportadora->clear();
    Alerta(S("Código Não Encontrado !"));
    codigo_transportadora->setFocus();
}

TPaginaEntregaNFe::TPaginaEntregaNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    grupo = new QGroupBox(S("Dados Do Endereço de Entrega"), pagina);
    // local_entregaChange finds the group by exactly this name.
    grupo->setObjectName(S("grupoEntrega"));
    raiz->addWidget(grupo);
    raiz->addStretch();
    auto* g = new QGridLayout(grupo);
    endereco_entrega = Campo(grupo, "endereco_entrega", 60, true);
    numero_entrega = Campo(grupo, "numero_entrega", 10, false);
    complemento_entrega = Campo(grupo, "complemento_entrega", 60, true);
    bairro_entrega = Campo(grupo, "bairro_entrega", 60, true);
    codigo_cidade_entrega = Campo(grupo, "codigo_cidade_entrega", 7, false);
    btnPesquisaCidades = new QPushButton(S("..."), grupo);
    btnPesquisaCidades->setObjectName(S("btnPesquisaCidades"));
    cidade_entrega = Campo(grupo, "cidade_entrega", 0, false);
    estado_entrega = Campo(grupo, "estado_entrega", 0, false);
    // City and state are never typed: they come from the code or the search, so they are kept out
    // of the tab order and stay read-only even while editing.
    for (QLineEdit* e : {cidade_entrega, estado_entrega}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    Rotulo(g, grupo, "Endereço", endereco_entrega, 0, 0, 3);
    Rotulo(g, grupo, "Número", numero_entrega, 0, 3);
    Rotulo(g, grupo, "Complemento", complemento_entrega, 2, 0);
    Rotulo(g, grupo, "Bairro", bairro_entrega, 2, 1, 3);
    Rotulo(g, grupo, "Código", codigo_cidade_entrega, 4, 0);
    g->addWidget(btnPesquisaCidades, 5, 1);
    Rotulo(g, grupo, "Cidade", cidade_entrega, 4, 2);
    Rotulo(g, grupo, "Estado", estado_entrega, 4, 3);
    ui::connectGuarded(btnPesquisaCidades, &QPushButton::clicked, pagina, [this] { PesquisaCidadesClick(); });
    ui::connectGuarded(codigo_cidade_entrega, &QLineEdit::editingFinished, pagina,
                       [this] { codigo_cidade_entregaExit(); });
    // Starts locked; local_entregaChange opens it once another address is chosen and the freight
    // allows it.
    grupo->setEnabled(false);
}

void TPaginaEntregaNFe::Mostra() {
    endereco_entrega->setText(Texto(janela_, "endereco_entrega"));
    numero_entrega->setText(Texto(janela_, "numero_entrega"));
    complemento_entrega->setText(Texto(janela_, "complemento_entrega"));
    bairro_entrega->setText(Texto(janela_, "bairro_entrega"));
    codigo_cidade_entrega->setText(Texto(janela_, "codigo_cidade_entrega"));
    cidade_entrega->setText(Texto(janela_, "cidade_entrega"));
    estado_entrega->setText(Texto(janela_, "estado_entrega"));
}

// Besides saving, this runs from codigo_cidade_entregaExit to bring the header up to date with the
// fields. The city code is stored as text, unlike the carrier's code, which is stored as a number.
void TPaginaEntregaNFe::Le() {
    Poe(janela_, "endereco_entrega", TextoOuNulo(endereco_entrega));
    Poe(janela_, "numero_entrega", TextoOuNulo(numero_entrega));
    Poe(janela_, "complemento_entrega", TextoOuNulo(complemento_entrega));
    Poe(janela_, "bairro_entrega", TextoOuNulo(bairro_entrega));
    Poe(janela_, "codigo_cidade_entrega", TextoOuNulo(codigo_cidade_entrega));
    Poe(janela_, "cidade_entrega", TextoOuNulo(cidade_entrega));
    Poe(janela_, "estado_entrega", TextoOuNulo(estado_entrega));
}

void TPaginaEntregaNFe::DefineEdicao(bool edicao) {
    // cidade_entrega and estado_entrega are left out because they must stay read-only in both
    // modes.
    for (QLineEdit* e :
         {endereco_entrega, numero_entrega, complemento_entrega, bairro_entrega, codigo_cidade_entrega})
        e->setReadOnly(!edicao);
    btnPesquisaCidades->setVisible(true);
    btnPesquisaCidades->setEnabled(edicao);
}

void TPaginaEntregaNFe::PesquisaCidadesClick() {
    TPesquisaDados p(pagina_);
    p.setConnection(&janela_.Registro().Conexao());
    p.JanelaPai = &janela_;
    p.TabelaPesquisa.Nome = S("cidades");
    p.TabelaPesquisa.ChavePrimaria = S("codigo_cidade");
    p.TabelaPesquisa.ColunaPesquisa = S("nome_cidade");
    // The grid is given three columns, while the query also selects sigla_estado, which is read
    // from the chosen row further down. Removing it as undisplayed would lose the state.
    p.TabelaPesquisa.SelectColunas = {S("codigo_cidade, nome_cidade, nome_uf, codigo_estado, sigla_estado")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Cidade"), S("Estado")};
    p.GridPesquisa.NumeroColunas = 3;
    p.TituloPesquisa = S("Pesquisa De Cidades ");
    if (!p.Execute())
        return;
    // Only the fields change here, not the header. The code therefore still differs from the
    // stored one, and the next editingFinished looks it up and stores the page.
    codigo_cidade_entrega->setText(p.ResultadoPesquisa().FieldText(S("codigo_cidade")));
    cidade_entrega->setText(p.ResultadoPesquisa().FieldText(S("nome_cidade")));
    estado_entrega->setText(p.ResultadoPesquisa().FieldText(S("sigla_estado")));
}

void TPaginaEntregaNFe::codigo_cidade_entregaExit() {
    // Only a code that changes the note's city is looked up.
    if (!janela_.Edicao() || codigo_cidade_entrega->text() == Texto(janela_, "codigo_cidade_entrega"))
        return;
    if (codigo_cidade_entrega->text().trimmed().isEmpty()) {
        codigo_cidade_entrega->clear();
        cidade_entrega->clear();
        return;
    }
    if (const auto c = nfe::BuscaCidade(janela_.Registro().Conexao(), codigo_cidade_entrega->text())) {
        cidade_entrega->setText(c->nome);
        estado_entrega->setText(c->sigla);
        // Must come before the focus moves. Moving it can emit editingFinished for this field
        // again, and the check at the top stops that second run only because the header already
        // holds the new code.
        Le();
        janela_.PaginaProdutos->Incluir->setFocus();
        return;
    }
    // Emptied before the alert for the same reason as the carrier's code: a nested run then finds
    // nothing to look up.
    codigo_cidade_entrega->clear();
    cidade_entrega->clear();
    Alerta(S("Código Não Encontrado !"));
    codigo_cidade_entrega->setFocus();
}

TPaginaVeiculoNFe::TPaginaVeiculoNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* g = new QGridLayout(pagina);
    transporta_placa = Campo(pagina, "transporta_placa", 8, true);
    transporta_estado = new QComboBox(pagina);
    transporta_estado->setObjectName(S("transporta_estado"));
    transporta_rntc = Campo(pagina, "transporta_rntc", 60, true);
    Rotulo(g, pagina, "PLACA", transporta_placa, 0, 0);
    Rotulo(g, pagina, "UF", transporta_estado, 0, 1);
    Rotulo(g, pagina, "RNTC", transporta_rntc, 0, 2);
    g->setRowStretch(2, 1);
    g->setColumnStretch(3, 1);
}

void TPaginaVeiculoNFe::Mostra() {
    // The states found in the cities.
    const QString uf = Texto(janela_, "transporta_estado");
    transporta_estado->clear();
    // The blank first entry means "no state"; Le turns it into null.
    transporta_estado->addItem(QString());
    const auto r = janela_.Registro().Conexao().exec(
        S("select distinct sigla_estado from cidades order by sigla_estado"));
    for (int i = 0; i < r.rows(); ++i)
        transporta_estado->addItem(r.text(i, 0));
    // findText gives -1 for a state missing from the list, and qMax turns that into 0, the blank
    // entry. With the entries blank, "MG", "SP", a note with "SP" selects index 2 and one with
    // "XX" selects index 0.
    transporta_estado->setCurrentIndex(qMax(0, transporta_estado->findText(uf)));
    transporta_placa->setText(Texto(janela_, "transporta_placa"));
    transporta_rntc->setText(Texto(janela_, "transporta_rntc"));
}

void TPaginaVeiculoNFe::Le() {
    Poe(janela_, "transporta_placa", TextoOuNulo(transporta_placa));
    const QString uf = transporta_estado->currentText();
    Poe(janela_, "transporta_estado", uf.isEmpty() ? QVariant() : QVariant(uf));
    Poe(janela_, "transporta_rntc", TextoOuNulo(transporta_rntc));
}

void TPaginaVeiculoNFe::DefineEdicao(bool edicao) {
    transporta_placa->setReadOnly(!edicao);
    transporta_rntc->setReadOnly(!edicao);
    // A combo box has no read-only mode like the line edits, so it is disabled instead.
    transporta_estado->setEnabled(edicao);
}

TPaginaVolumesNFe::TPaginaVolumesNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    auto* g = new QGridLayout;
    vol_qtd = Campo(pagina, "vol_qtd", 9, false);
    vol_especie = Campo(pagina, "vol_especie", 30, true);
    vol_marca = Campo(pagina, "vol_marca", 60, true);
    vol_numeracao = Campo(pagina, "vol_numeracao", 60, false);
    vol_peso_liq = Campo(pagina, "vol_peso_liq", 18, false);
    vol_peso_bruto = Campo(pagina, "vol_peso_bruto", 18, false);
    // Only a hint shown while the field is empty. IncluirClick reads an empty text, not "0".
    vol_marca->setPlaceholderText(S("0"));
    vol_numeracao->setPlaceholderText(S("0"));
    for (QLineEdit* e : {vol_qtd, vol_peso_liq, vol_peso_bruto}) {
        e->setAlignment(Qt::AlignRight);
        InstalaFiltroDecimal(e);
    }
    Rotulo(g, pagina, "Quantidade", vol_qtd, 0, 0);
    Rotulo(g, pagina, "Espécie", vol_especie, 0, 1);
    Rotulo(g, pagina, "Marca", vol_marca, 0, 2);
    Rotulo(g, pagina, "Numeração", vol_numeracao, 0, 3);
    Rotulo(g, pagina, "Peso Liq. (kg)", vol_peso_liq, 0, 4);
    Rotulo(g, pagina, "Peso Bruto. (kg)", vol_peso_bruto, 0, 5);
    btnIncluirVolume = new QPushButton(S("Incluir"), pagina);
    btnIncluirVolume->setObjectName(S("btnIncluirVolume"));
    btnExcluirVolume = new QPushButton(S("Excluir"), pagina);
    btnExcluirVolume->setObjectName(S("btnExcluirVolume"));
    g->addWidget(btnIncluirVolume, 1, 6);
    g->addWidget(btnExcluirVolume, 1, 7);
    raiz->addLayout(g);
    GridVolumes = new QTableView(pagina);
    GridVolumes->setObjectName(S("GridVolumes"));
    // The model lives in the note's record, and the view only displays it. The code that deletes a
    // volume reads the codigo field from this same model, though it is not among the columns
    // listed below.
    GridVolumes->setModel(&janela.Registro().Trans_volumes);
    GridVolumes->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridVolumes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    janela.Registro().Trans_volumes.setColumns({{S("quantidade"), S("QTD")},
                                                {S("especie"), S("ESPÉCIE")},
                                                {S("marca"), S("MARCA")},
                                                {S("numeracao"), S("NUMERAÇÃO")},
                                                {S("peso_liq"), S("PESO LIQ.")},
                                                {S("peso_bruto"), S("PESO BRUTO")}});
    raiz->addWidget(GridVolumes, 1);
    vol_peso_liq->setText(S("0,000"));
    vol_peso_bruto->setText(S("0,000"));
    ui::connectGuarded(btnIncluirVolume, &QPushButton::clicked, pagina, [this] { IncluirClick(); });
    ui::connectGuarded(btnExcluirVolume, &QPushButton::clicked, pagina, [this] { ExcluirClick(); });
    // The grid is reloaded on each switch to this tab. For that, pagina has to be a tab of
    // cxPageControl1 itself, because it is compared with the current widget.
    AoMostrar(pagina, janela.cxPageControl1, [this] { Abre(); });
}

void TPaginaVolumesNFe::Abre() {
    janela_.atualizaVolumes();
    vol_qtd->setFocus();
}

void TPaginaVolumesNFe::DefineEdicao(bool edicao) {
    btnIncluirVolume->setEnabled(edicao);
    btnExcluirVolume->setEnabled(edicao);
}

// Validates all the typed values first and inserts the volume only when none is refused, so a bad
// weight leaves both the note and the fields untouched. A note without a number is turned away, as
// is one not being edited. After inserting, the fields go back to their starting values and Abre
// reloads the grid.
void TPaginaVolumesNFe::IncluirClick() {
    if (!janela_.Edicao() || !janela_.Registro().Numero())
        return;
    nfe::TVolumeNFe v;
    // A blank quantity is accepted and leaves v.quantidade as TVolumeNFe initialises it.
    if (!vol_qtd->text().trimmed().isEmpty()) {
        const auto q = nfe::InteiroDigitado(vol_qtd->text());
        if (!q) {
            Alerta(S("A Quantidade de volumes deve ser um número inteiro"));
            vol_qtd->setFocus();
            return;
        }
        v.quantidade = *q;
    }
    // No value means the user has already been alerted and the focus is on the faulty field, so
    // the caller just returns. A blank weight counts as zero with three decimal places.
    const auto peso = [](QLineEdit* e) -> std::optional<Decimal> {
        if (e->text().trimmed().isEmpty())
            return Decimal(0, 3);
        const auto d = parseScreenDecimal(e->text());
        // Rounding to three places must not change the number. "1,2345" rounds half-even to 1,234,
        // which differs, so it is refused rather than silently shortened; "1,250" passes.
        if (!d || d->rounded(3, Rounding::HalfEven) != *d) {
            Alerta(S("Peso inválido: %1 (até 3 casas decimais)").arg(e->text()));
            e->setFocus();
            return std::nullopt;
        }
        return d;
    };
    const auto liq = peso(vol_peso_liq);
    if (!liq)
        return;
    const auto bruto = peso(vol_peso_bruto);
    if (!bruto)
        return;
    v.especie = vol_especie->text();
    v.marca = vol_marca->text();
    v.numeracao = vol_numeracao->text();
    v.peso_liq = *liq;
    v.peso_bruto = *bruto;
    nfe::IncluiVolume(janela_.Registro(), v);
    for (QLineEdit* e : {vol_qtd, vol_especie, vol_marca, vol_numeracao})
        e->clear();
    vol_peso_liq->setText(S("0,000"));
    vol_peso_bruto->setText(S("0,000"));
    Abre();
}

void TPaginaVolumesNFe::ExcluirClick() {
    if (!janela_.Edicao())
        return;
    const QModelIndex i = GridVolumes->currentIndex();
    if (!i.isValid())
        return;
    if (!Pergunta(S("Deseja Excluir Este Volume?")))
        return;
    auto& m = janela_.Registro().Trans_volumes;
    // The row is deleted by its codigo, not by its position in the grid. If the model gives no
    // codigo nothing is deleted, and the grid is reloaded all the same.
    if (const auto codigo = m.integer(i.row(), m.fieldIndex(S("codigo"))))
        nfe::ExcluiFilho(janela_.Registro(), S("nota_volumes"), *codigo);
    Abre();
}

// Titles are compared exactly, accents and case included, so renaming a tab without changing it
// here gives it a plain page with no fields. The result is newly allocated and never null.
TPaginaNFe* CriaPaginaSuperiorNFe(const QString& titulo, QWidget* pagina, TFrmEmitirNFE& janela) {
    if (titulo == u"Dados de Entrega")
        return new TPaginaEntregaNFe(pagina, janela);
    if (titulo == u"Veiculo/Reboque")
        return new TPaginaVeiculoNFe(pagina, janela);
    if (titulo == u"Volumes")
        return new TPaginaVolumesNFe(pagina, janela);
    return new TPaginaNFe(pagina, janela);
}
