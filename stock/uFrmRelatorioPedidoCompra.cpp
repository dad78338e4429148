/*
 * Runs two reports over a period: the purchase order, filtered by supplier, brand or group, and
 * the list of purchases, filtered by supplier alone. The supplier option, the brand option and the
 * checkable group box exclude one another through their click and toggle handlers, not through Qt,
 * so a change to one handler has to keep the others in step. Confirming takes the period first,
 * then builds the filter from whichever of the three is active, reads the rows and runs the report
 * only if the master table has any.
 */
#include "stock/uFrmRelatorioPedidoCompra.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ListagensProdutos.h"
#include "stock/PedidoCompra.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace tulvar;
using estoque::TAgrupamentoPedido;

TFrmRelatorioPedidoCompra* FrmRelatorioPedidoCompra = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

void Limpa(TCampoCodigoNome* campo) {
    campo->codigo->clear();
    campo->nome->setText(S("TODOS"));
}

// Expects the code in column 0 and the name in column 1; the name is shown and the code travels as
// item data, 0 standing in for a null code.
void Carrega(QComboBox* lista, const db::Result& r) {
    lista->clear();
    for (int i = 0; i < r.rows(); ++i)
        lista->addItem(r.text(i, 1), r.integer(i, 0).value_or(0));
    // Adding the first item to an empty combo box selects it, so the selection is dropped here;
    // index -1 is what pedidoCompra() reads as nothing chosen.
    lista->setCurrentIndex(-1);
}

} // namespace

TFrmRelatorioPedidoCompra::TFrmRelatorioPedidoCompra(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(S("Relatório de Pedido de Compra"), S("Tecle [F6] Para Pesquisar"), parent,
                              conexao) {
    setObjectName(S("FrmRelatorioPedidoCompra"));
    auto* tipo = new QGroupBox(S("Tipo Relatório :"), this);
    tipo->setObjectName(S("tiporelatorio"));
    auto* ht = new QHBoxLayout(tipo);
    tiporelatorio = new QButtonGroup(tipo);
    for (const char* t : {"Pedido de Compra", "Relatório de Compra de Produtos"}) {
        auto* b = new QRadioButton(S(t), tipo);
        // The number is the group's size before this button joins it, so the buttons get names and
        // ids 0 and 1, the ids that confirmarClick() and the type handler test.
        b->setObjectName(S("tiporelatorio%1").arg(tiporelatorio->buttons().size()));
        tiporelatorio->addButton(b, int(tiporelatorio->buttons().size()));
        ht->addWidget(b);
    }
    tiporelatorio->button(0)->setChecked(true);
    grade->addWidget(tipo, linha++, 0, 1, 4);

    // The two options are set by their handlers alone: ticking the group box leaves both off.
    auto opcao = [this](const char* nome) {
        auto* b = new QRadioButton(S(nome), this);
        b->setObjectName(S(nome));
        // Qt will not untick the checked button of an auto-exclusive set, so with exclusivity on
        // the setChecked(false) calls in the handlers would do nothing.
        b->setAutoExclusive(false);
        // The row is counted back from linha at the moment of the call, which ties each option to
        // the field created just before it.
        grade->addWidget(b, linha - 2, 3);
        return b;
    };
    fornecedor = campoCodigo(S("codigo"), S("nome"), S("fornecedores"), S("Pesquisa De Fornecedores"),
                             S("Fornecedor"));
    Fornecedor = opcao("Fornecedor");
    marca = campoCodigo(S("codigo_marca"), S("nome_marca"), S("marca"), S("Pesquisa De Marca"), S("Marca"));
    Marca = opcao("Marca");

    dxCheckGroupBox1 = new QGroupBox(S("Grupo"), this);
    dxCheckGroupBox1->setObjectName(S("dxCheckGroupBox1"));
    dxCheckGroupBox1->setCheckable(true);
    dxCheckGroupBox1->setChecked(false);
    auto* gg = new QGridLayout(dxCheckGroupBox1);
    lista_grupo = new QComboBox(dxCheckGroupBox1);
    lista_grupo->setObjectName(S("lista_grupo"));
    lista_subgrupo = new QComboBox(dxCheckGroupBox1);
    lista_subgrupo->setObjectName(S("lista_subgrupo"));
    gg->addWidget(new QLabel(S("Grupo"), dxCheckGroupBox1), 0, 0);
    gg->addWidget(new QLabel(S("Sub Grupo"), dxCheckGroupBox1), 0, 1);
    gg->addWidget(lista_grupo, 1, 0);
    gg->addWidget(lista_subgrupo, 1, 1);
    grade->addWidget(dxCheckGroupBox1, linha++, 0, 1, 4);
    campoPeriodo();

    Carrega(lista_grupo, this->conexao().exec(S("select codigo, nome from grupo order by nome, codigo")));
    Carrega(lista_subgrupo,
            this->conexao().exec(S("select codigo, nome from subgrupo order by nome, codigo")));
    lista_grupo->setEnabled(false);
    lista_subgrupo->setEnabled(false);

    // The signal comes for the button going off as well as for the one going on; the test lets the
    // handler run once per change.
    ui::connectGuarded(tiporelatorio, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            tiporelatorioPropertiesEditValueChanged();
    });
    ui::connectGuarded(Fornecedor, &QRadioButton::clicked, this, [this] { FornecedorClick(); });
    ui::connectGuarded(Marca, &QRadioButton::clicked, this, [this] { MarcaClick(); });
    ui::connectGuarded(dxCheckGroupBox1, &QGroupBox::toggled, this,
                       [this] { dxCheckGroupBox1PropertiesEditValueChanged(); });
    // activated comes from the user's choice only, so filling or clearing the list in code does
    // not reload the subgroups.
    ui::connectGuarded(lista_grupo, &QComboBox::activated, this,
                       [this] { lista_grupoPropertiesEditValueChanged(); });
    conclui();
    // Starts in the supplier filter through the same path as a click, so fields, options and group
    // box agree from the first showing.
    FornecedorClick();
}

TFrmRelatorioPedidoCompra::~TFrmRelatorioPedidoCompra() {
    ui::markClosing(this);
    if (FrmRelatorioPedidoCompra == this)
        FrmRelatorioPedidoCompra = nullptr;
}

// Moving to the purchases report unticks both options and empties the brand, but leaves the
// supplier field as it is, because compraProdutos() still reads it.
void TFrmRelatorioPedidoCompra::tiporelatorioPropertiesEditValueChanged() {
    const bool pedido = tiporelatorio->checkedId() == 0;
    if (!pedido)
        Fornecedor->setChecked(false);
    // The purchases report has no brand: its option and code wait for the reorder report.
    Marca->setEnabled(pedido);
    marca->setEnabled(pedido);
    if (!pedido) {
        Marca->setChecked(false);
        Limpa(marca);
    }
}

void TFrmRelatorioPedidoCompra::semGrupo() {
    // Unticking the box would otherwise run its toggle handler, which clears both code fields and
    // ticks Fornecedor in the middle of a click on either option. With that handler silenced, the
    // two lists have to be disabled here.
    const QSignalBlocker b(dxCheckGroupBox1);
    dxCheckGroupBox1->setChecked(false);
    lista_grupo->setEnabled(false);
    lista_subgrupo->setEnabled(false);
}

void TFrmRelatorioPedidoCompra::FornecedorClick() {
    semGrupo();
    // With auto-exclusivity off, clicking an option that is already ticked unticks it before this
    // handler runs; setting it again keeps the filter active.
    Fornecedor->setChecked(true);
    fornecedor->setEnabled(true);
    marca->setEnabled(false);
    Limpa(marca);
    Marca->setChecked(false);
    fornecedor->nome->setText(S("Todos"));
}

// Mirror of FornecedorClick(): the group box is released first, then the brand is opened and the
// supplier's code is emptied, so no supplier lingers behind a brand filter.
void TFrmRelatorioPedidoCompra::MarcaClick() {
    semGrupo();
    Marca->setChecked(true);
    marca->setEnabled(true);
    fornecedor->setEnabled(false);
    Limpa(fornecedor);
    Fornecedor->setChecked(false);
    marca->nome->setText(S("TODOS"));
}

// Ticking the box takes over from both options; unticking it falls back to the supplier filter, so
// that some filter is active again.
void TFrmRelatorioPedidoCompra::dxCheckGroupBox1PropertiesEditValueChanged() {
    Limpa(fornecedor);
    Limpa(marca);
    if (dxCheckGroupBox1->isChecked()) {
        Fornecedor->setChecked(false);
        Marca->setChecked(false);
        fornecedor->setEnabled(false);
        marca->setEnabled(false);
        lista_grupo->setEnabled(true);
        // The subgroup list stays closed until a group is picked, when
        // lista_grupoPropertiesEditValueChanged() narrows it to that group and opens it.
        lista_subgrupo->setEnabled(false);
        return;
    }
    Fornecedor->setChecked(true);
    fornecedor->setEnabled(true);
    lista_grupo->setEnabled(false);
    lista_subgrupo->setEnabled(false);
}

// Picking the group with code 3 leaves only subgroups whose codigo_grupo is 3, with none selected,
// so a subgroup of the previous group cannot be carried over.
void TFrmRelatorioPedidoCompra::lista_grupoPropertiesEditValueChanged() {
    Carrega(lista_subgrupo,
            conexao().exec(
                S("select codigo, nome from subgrupo where codigo_grupo = :pGrupo order by nome, codigo"),
                {{S("pGrupo"), lista_grupo->currentData().toLongLong()}}));
    lista_subgrupo->setEnabled(true);
}

void TFrmRelatorioPedidoCompra::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    if (tiporelatorio->checkedId() == 1)
        compraProdutos(p->de, p->ate);
    else
        pedidoCompra(p->de, p->ate);
}

void TFrmRelatorioPedidoCompra::pedidoCompra(const QDate& de, const QDate& ate) {
    estoque::TFiltroPedidoCompra f;
    f.de = de;
    f.ate = ate;
    QString texto;
    if (dxCheckGroupBox1->isChecked()) {
        // With no selection currentData() is an invalid variant that converts to 0, so the choice
        // is demanded before the code is read.
        if (lista_grupo->currentIndex() < 0) {
            Alerta(S("Selecione uma Opção Para o Relatório!"));
            return;
        }
        f.agrupamento = TAgrupamentoPedido::Grupo;
        f.grupo = lista_grupo->currentData().toLongLong();
        if (lista_subgrupo->currentIndex() >= 0)
            f.subgrupo = lista_subgrupo->currentData().toLongLong();
        texto = estoque::TextoAgrupamento(f.agrupamento, {}, {}, lista_grupo->currentText(),
                                          f.subgrupo ? lista_subgrupo->currentText() : S("TODOS"));
    } else if (Marca->isChecked()) {
        f.agrupamento = TAgrupamentoPedido::Marca;
        f.marca = marca->Codigo();
        texto =
            estoque::TextoAgrupamento(f.agrupamento, marca->codigo->text().trimmed(), marca->nome->text());
    } else {
        // Also reached with neither option ticked, the state left by a change of report type;
        // agrupamento then keeps the value the filter starts with.
        f.fornecedor = fornecedor->Codigo();
        texto = estoque::TextoAgrupamento(f.agrupamento, fornecedor->codigo->text().trimmed(),
                                          fornecedor->nome->text());
    }
    const estoque::TDadosPedidoCompra d = estoque::LePedidoCompra(conexao(), f);
    if (d.mestre->rows() == 0) {
        Alerta(S("Nenhum Registro Encontrado!"));
        return;
    }
    report::Report r = estoque::RelatorioPedidoCompra(f.agrupamento);
    parametros(r, estoque::ObsPeriodo(de, ate) + texto, S("Relatório De Compra de Produtos"));
    // Only the brand layout gets this parameter: the heading appears when a brand code was given,
    // and a single space takes its place otherwise.
    if (f.agrupamento == TAgrupamentoPedido::Marca)
        r.setParam(S("pNaoVendidos"), f.marca ? S("Produtos não Vendidos no Período") : S(" "));
    estoque::LigaDados(r, d);
    Executa(r);
}

void TFrmRelatorioPedidoCompra::compraProdutos(const QDate& de, const QDate& ate) {
    // A disabled supplier field means that the brand or the group box was active, so no supplier
    // is passed on, whatever the field shows.
    const estoque::TDadosPedidoCompra d = estoque::LeCompraProdutos(
        conexao(), fornecedor->codigo->isEnabled() ? fornecedor->Codigo() : std::nullopt, de, ate);
    if (d.mestre->rows() == 0) {
        Alerta(S("Nenhum Registro Encontrado!"));
        return;
    }
    report::Report r = estoque::RelatorioCompraProdutos();
    parametros(r, estoque::ObsPeriodo(de, ate), S("Relatório De Compra de Produtos"));
    estoque::LigaDados(r, d);
    Executa(r);
}
