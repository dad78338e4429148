/*
 * Lets the user pick a client's orders for an NF-e. The picks live in the table
 * importapedidos_nfe, one set per station: showing the dialog empties the set, a change of filter
 * refills it, and Recarrega copies it to the grid. A tick is written to the table at once.
 * Confirming imports nothing here; it sets confirmou and closes, leaving the ticked rows in the
 * table.
 */
#include "nfe/uFrmImportaPedidosNFe.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// `hoje` is both the initial period and the fallback for a date that cannot be read. The
// connection is kept by reference and must outlive the dialog.
TFrmImportaPedidosNFe::TFrmImportaPedidosNFe(db::Connection& c, int estacao, const QDate& hoje,
                                             QWidget* parent)
    : QDialog(parent), c_(c), estacao_(estacao), hoje_(hoje) {
    setObjectName(S("FrmImportaPedidosNFe"));
    setWindowTitle(S("Importação de Pedidos na NFe"));
    auto* g = new QGridLayout(this);
    // Puts the label on the given grid row and the field on the next, so each line of fields takes
    // two rows.
    const auto campo = [&](const char* nome, const char* rotulo, int linha, int coluna) {
        auto* e = new QLineEdit(this);
        e->setObjectName(S(nome));
        auto* l = new QLabel(S(rotulo), this);
        l->setBuddy(e);
        g->addWidget(l, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
        return e;
    };
    codigo_cliente = campo("codigo_cliente", "Código", 0, 0);
    // At most nine digits. An empty field is also valid, so leaving it empty still raises
    // editingFinished.
    codigo_cliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(S("\\d{0,9}")), codigo_cliente));
    PesquisaDados1 = new QPushButton(S("..."), this);
    PesquisaDados1->setObjectName(S("PesquisaDados1"));
    PesquisaDados1->setToolTip(S("Pesquisa De Clientes [F6]"));
    // Without a focus policy the button stays out of the Tab and Enter order, and clicking it does
    // not take the focus from the code.
    PesquisaDados1->setFocusPolicy(Qt::NoFocus);
    g->addWidget(PesquisaDados1, 1, 1);
    nome_cliente = campo("nome_cliente", "Cliente", 0, 2);
    nome_cliente->setReadOnly(true);
    nome_cliente->setFocusPolicy(Qt::NoFocus);
    De = campo("De", "De", 2, 0);
    Ate = campo("Ate", "Até", 2, 2);
    for (QLineEdit* d : {De, Ate})
        d->setInputMask(S("99/99/9999;_"));
    const auto lista = [&](const char* nome, const char* rotulo, const QStringList& itens, int coluna) {
        auto* b = new QComboBox(this);
        b->setObjectName(S(nome));
        b->addItems(itens);
        auto* l = new QLabel(S(rotulo), this);
        l->setBuddy(b);
        g->addWidget(l, 4, coluna);
        g->addWidget(b, 5, coluna);
        return b;
    };
    TipoVenda = lista("TipoVenda", "Tipo de Venda", {S("Todas"), S("à Vista"), S("à Prazo")}, 0);
    TipoEmissao = lista("TipoEmissao", "Tipo de Emissão", {S("Todas"), S("Fiscal"), S("Não Fiscal")}, 2);
    Grade = new QTableWidget(0, 5, this);
    Grade->setObjectName(S("Grade"));
    Grade->setHorizontalHeaderLabels(
        {S("Número Pedido"), S("EMISSÃO"), S("CLIENTE"), S("TOTAL"), S("IMPORTAR?")});
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(Grade, 6, 0, 1, 3);
    btnImportar = new QPushButton(S("&Importar Pedidos"), this);
    btnImportar->setObjectName(S("btnImportar"));
    g->addWidget(btnImportar, 7, 2);
    resize(640, 420);

    ui::connectGuarded(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    ui::connectGuarded(PesquisaDados1, &QPushButton::clicked, this, [this] { PesquisaClienteClick(); });
    // Comes on Enter or when the field loses the focus, not at each key.
    for (QLineEdit* e : {codigo_cliente, De, Ate})
        ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this] { AtualizaLista(); });
    for (QComboBox* b : {TipoVenda, TipoEmissao})
        ui::connectGuarded(b, &QComboBox::currentIndexChanged, this, [this] { AtualizaLista(); });
    ui::connectGuarded(Grade, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        // itemChanged also comes while Recarrega fills the grid; only a change in the tick column
        // outside a load is the user's.
        if (!carregando_ && i->column() == 4)
            Marca(i->row());
    });
    // F6 answers only while the client code has the focus.
    auto* f6 = new QShortcut(Qt::Key_F6, codigo_cliente);
    f6->setContext(Qt::WidgetShortcut);
    ui::connectGuarded(f6, &QShortcut::activated, this, [this] { PesquisaClienteClick(); });
}

// Every show starts afresh: the station's rows go first, so the reload finds an empty set. setText
// raises no editingFinished, so setting the dates queries nothing.
void TFrmImportaPedidosNFe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::guarded([this] {
        nfe::EsvaziaSelecaoPedidos(c_, estacao_);
        Recarrega();
        De->setText(formatDate(hoje_));
        Ate->setText(formatDate(hoje_));
        confirmou = false;
        codigo_cliente->setFocus();
    });
}

// Enter presses the focused button or moves to the next field. It is not passed on to QDialog,
// which would press the default button instead.
void TFrmImportaPedidosNFe::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Empty when the field holds no number, so that no code differs from code 0.
std::optional<qint64> TFrmImportaPedidosNFe::Cliente() const {
    bool ok = false;
    const qint64 c = codigo_cliente->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(c) : std::nullopt;
}

QString TFrmImportaPedidosNFe::NomeCliente() const {
    return nome_cliente->text();
}

// Filling the fields raises no editingFinished, so the list is refreshed explicitly. A cancelled
// search changes nothing.
void TFrmImportaPedidosNFe::PesquisaClienteClick() {
    TPesquisaDados p(this);
    p.setConnection(&c_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = S("clientes");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Cliente")};
    p.GridPesquisa.NumeroColunas = 2;
    p.TituloPesquisa = S("Pesquisa De Clientes");
    if (!p.Execute())
        return;
    codigo_cliente->setText(p.ResultadoPesquisa().FieldText(S("codigo")));
    nome_cliente->setText(p.ResultadoPesquisa().FieldText(S("nome")));
    AtualizaLista();
}

// Checks the client, refills the station's rows with the current filter and shows them. Without a
// code the list stays as it is.
void TFrmImportaPedidosNFe::AtualizaLista() {
    const auto cliente = Cliente();
    if (!cliente)
        return;
    const auto r = c_.exec(S("select nome from clientes where codigo = :pCod"), {{S("pCod"), *cliente}});
    if (r.isEmpty()) {
        // Cleared before the message, so that an editingFinished caused by the loss of focus finds
        // no code and returns at once.
        codigo_cliente->clear();
        nome_cliente->clear();
        Alerta(S("Código não encontrado"));
        codigo_cliente->setFocus();
        return;
    }
    nome_cliente->setText(r.text(0, 0));
    nfe::TFiltroPedidosNFe f;
    f.cliente = *cliente;
    f.de = parseScreenDate(De->text()).value_or(hoje_);
    f.ate = parseScreenDate(Ate->text()).value_or(hoje_);
    // The filter receives the position in the combo box, 0 being "Todas", so the order of the
    // items carries meaning.
    f.tipoVenda = TipoVenda->currentIndex();
    f.tipoEmissao = TipoEmissao->currentIndex();
    nfe::PreencheSelecaoPedidos(c_, estacao_, f);
    Recarrega();
}

void TFrmImportaPedidosNFe::Recarrega() {
    const auto r =
        c_.exec(S("select numero_pedido, emissao, nome_cliente, total, importar from importapedidos_nfe "
                  "where estacao = :wE order by numero_pedido"),
                {{S("wE"), estacao_}});
    // Stops the ticks set below from being written back as if the user had made them.
    carregando_ = true;
    Grade->setRowCount(r.rows());
    for (int i = 0; i < r.rows(); ++i) {
        const auto celula = [&](int coluna, const QString& texto) {
            auto* it = new QTableWidgetItem(texto);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Grade->setItem(i, coluna, it);
            return it;
        };
        // The number is also kept as an integer, so Marca need not parse the displayed text.
        celula(0, r.text(i, 0))->setData(Qt::UserRole, r.integer(i, 0).value_or(0));
        celula(1, formatDate(r.date(i, 1).value_or(QDate())));
        celula(2, r.text(i, 2));
        // Ties go to the even digit: 2.345 becomes 2.34 and 2.355 becomes 2.36.
        celula(3, formatDecimal(r.decimalOr(i, S("total")), 2, Rounding::HalfEven));
        auto* marca = celula(4, QString());
        // Only this cell can be ticked; the grid's lack of edit triggers does not prevent it.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        marca->setCheckState(r.flag(i, 4).value_or(false) ? Qt::Checked : Qt::Unchecked);
    }
    carregando_ = false;
}

// Stores the new state immediately, under the station and the order number.
void TFrmImportaPedidosNFe::Marca(int linha) {
    const qint64 numero = Grade->item(linha, 0)->data(Qt::UserRole).toLongLong();
    nfe::MarcaPedido(c_, estacao_, numero, Grade->item(linha, 4)->checkState() == Qt::Checked);
}

void TFrmImportaPedidosNFe::btnImportarClick() {
    btnImportar->setText(S("Importando..."));
    btnImportar->setEnabled(false);
    // Set before close(), so the answer is ready once the dialog is gone; the next show resets it.
    confirmou = true;
    close();
    // The same dialog can be shown again, so the button gets its caption and state back.
    btnImportar->setText(S("Importar Pedidos"));
    btnImportar->setEnabled(true);
}
