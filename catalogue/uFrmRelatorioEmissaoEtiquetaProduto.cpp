/*
 * Keeps a list of products with label counts and prices in a table widget and hands it to the
 * sheet label printing. Rows come from a typed code, from the F6 search or from `AdicionaItem`,
 * and `preencheLinha` writes the cells for all three. Because those writes fire the same
 * `cellChanged` signal as the user's typing, `preenchendo_` marks them so that they start no
 * lookup. `confirmarClick` reads the table back through `Itens` and passes it on with the sheet
 * model, start position and margins. Showing the window empties the list unless it was filled
 * beforehand.
 */
#include "catalogue/uFrmRelatorioEmissaoEtiquetaProduto.h"

#include "catalogue/uFrmCadastro.h"
#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using tulvar::Decimal;

TFrmRelatorioEmissaoEtiquetaProduto* FrmRelatorioEmissaoEtiquetaProduto = nullptr;

TFrmRelatorioEmissaoEtiquetaProduto::TFrmRelatorioEmissaoEtiquetaProduto(QWidget* parent,
                                                                         tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Emissão De Etiquetas De Produtos"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioEmissaoEtiquetaProduto"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Without the main window, `Estacao` keeps its default "1" and the company name stays empty.
    if (FrmMenu) {
        Estacao = FrmMenu->nParametrosEstacao;
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
    }
    Executa = [this](tulvar::report::Report& r) { tulvar::report::execute(r, this); };
    auto* v = new QVBoxLayout(this);
    ClientDataSet1 = new QTableWidget(0, 4, this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    // The labels follow the order of `ColunaLista`; a new column has to be added in both places
    // and in the column count.
    ClientDataSet1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Produto"),
                                               QStringLiteral("Qtd. Etq."), QStringLiteral("Valor")});
    ClientDataSet1->horizontalHeader()->setSectionResizeMode(ColProduto, QHeaderView::Stretch);
    v->addWidget(ClientDataSet1);
    auto* botoes = new QHBoxLayout;
    incluir = new QPushButton(QStringLiteral(" &Incluir - [F2] "), this);
    incluir->setObjectName(QStringLiteral("incluir"));
    excluir = new QPushButton(QStringLiteral("&Excluir - [F3] "), this);
    excluir->setObjectName(QStringLiteral("excluir"));
    botoes->addWidget(incluir);
    botoes->addWidget(excluir);
    botoes->addStretch();
    v->addLayout(botoes);
    auto* f = new QFormLayout;
    primeira_folha_linha = new QSpinBox(this);
    primeira_folha_linha->setObjectName(QStringLiteral("primeira_folha_linha"));
    // Row and column of the first label count from 1, not 0.
    primeira_folha_linha->setRange(1, 99);
    primeira_folha_coluna = new QSpinBox(this);
    primeira_folha_coluna->setObjectName(QStringLiteral("primeira_folha_coluna"));
    primeira_folha_coluna->setRange(1, 99);
    auto* lc = new QHBoxLayout;
    lc->addWidget(primeira_folha_linha);
    lc->addWidget(primeira_folha_coluna);
    f->addRow(QStringLiteral("1º Folha  Linha ?  Coluna ?"), lc);
    margem_esquerda = new QDoubleSpinBox(this);
    margem_esquerda->setObjectName(QStringLiteral("margem_esquerda"));
    margem_superior = new QDoubleSpinBox(this);
    margem_superior->setObjectName(QStringLiteral("margem_superior"));
    for (QDoubleSpinBox* m : {margem_esquerda, margem_superior}) {
        m->setRange(0, 100);
        m->setDecimals(1);
        m->setValue(1);
    }
    auto* mg = new QHBoxLayout;
    mg->addWidget(margem_esquerda);
    mg->addWidget(margem_superior);
    f->addRow(QStringLiteral("Margem (mm)  Esquerda  Superior"), mg);
    modelo = new QComboBox(this);
    modelo->setObjectName(QStringLiteral("modelo"));
    // `confirmarClick` passes the combo's index as the model, so the entries must stay in the
    // order of `ModelosFolha()`; sorting the combo would select the wrong sheet.
    for (const ModeloFolha& m : ModelosFolha())
        modelo->addItem(m.nome);
    f->addRow(QStringLiteral("Selecione o Modelo"), modelo);
    preco = new QComboBox(this);
    preco->setObjectName(QStringLiteral("preco"));
    // The position matters: index 1 selects `preco_prazo` in the lookup and the search, and any
    // other index selects `preco_vista`.
    preco->addItems({QStringLiteral("à Vista"), QStringLiteral("á Prazo")});
    f->addRow(QStringLiteral("Preço"), preco);
    v->addLayout(f);
    v->addLayout(botoesConfirmaCancela(confirmar, cancelar));

    tulvar::ui::connectGuarded(incluir, &QPushButton::clicked, this,
                               &TFrmRelatorioEmissaoEtiquetaProduto::incluirClick);
    tulvar::ui::connectGuarded(excluir, &QPushButton::clicked, this,
                               &TFrmRelatorioEmissaoEtiquetaProduto::excluirClick);
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    // Reacts only to the code column and only outside `preencheLinha`. Without the flag, the
    // lookup's own write to the code cell would start another lookup.
    tulvar::ui::connectGuarded(ClientDataSet1, &QTableWidget::cellChanged, this,
                               [this](int linha, int coluna) {
                                   if (!preenchendo_ && coluna == ColCodigo)
                                       tulvar::ui::guarded([this, linha] { codigoDigitado(linha); });
                               });
    instalaTeclas();
}

TFrmRelatorioEmissaoEtiquetaProduto::~TFrmRelatorioEmissaoEtiquetaProduto() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioEmissaoEtiquetaProduto == this)
        FrmRelatorioEmissaoEtiquetaProduto = nullptr;
}

// The "preenchida" property saves a prefilled list for one show only. If `AdicionaItem` adds three
// rows while the window is hidden, the next show keeps them and clears the property, and the show
// after that empties the list. Spontaneous events, such as restoring a minimised window, change
// neither the list nor the property.
void TFrmRelatorioEmissaoEtiquetaProduto::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        // The list starts empty each time the screen is shown, unless a caller filled it for this show.
        if (!e->spontaneous() && property("preenchida").toBool())
            setProperty("preenchida", false);
        else if (!e->spontaneous())
            ClientDataSet1->setRowCount(0);
        TJanelaCatalogo::showEvent(e);
    });
}

// The parent checks are there because the line edit inside a spin box, not the spin box itself,
// can be the widget with the focus. The table isn't listed, so Enter in it doesn't count as a
// field to advance from.
bool TFrmRelatorioEmissaoEtiquetaProduto::enterAvanca(QWidget* w) const {
    return w == primeira_folha_linha || w == primeira_folha_coluna || w == margem_esquerda ||
           w == margem_superior || w == modelo || w == preco || w == incluir || w == excluir ||
           (w && w->parentWidget() &&
            (w->parentWidget() == primeira_folha_linha || w->parentWidget() == primeira_folha_coluna ||
             w->parentWidget() == margem_esquerda || w->parentWidget() == margem_superior));
}

bool TFrmRelatorioEmissaoEtiquetaProduto::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // F2 and F3 are consumed even when their button is disabled, so the key never reaches
            // the focused widget.
            if (k == Qt::Key_F2) {
                if (incluir->isEnabled())
                    incluirClick();
                return true;
            }
            if (k == Qt::Key_F3) {
                if (excluir->isEnabled())
                    excluirClick();
                return true;
            }
            // F6 works only on the code column of an existing row. The event may come from the
            // table or from a child such as an open cell editor, hence `isAncestorOf`; for an
            // object that isn't a widget the cast gives null and the test is false.
            if (k == Qt::Key_F6 && ClientDataSet1->currentColumn() == ColCodigo &&
                ClientDataSet1->currentRow() >= 0 &&
                (o == ClientDataSet1 || ClientDataSet1->isAncestorOf(qobject_cast<QWidget*>(o)))) {
                const int linha = ClientDataSet1->currentRow();
                tulvar::ui::guarded([this, linha] { pesquisaProduto(linha); });
                return true;
            }
        }
        return TJanelaCatalogo::eventFilter(o, e);
    });
}

// Replaces the code, product and price cells of a row that must already exist. The flag is raised
// for the whole method so that these writes don't reach `codigoDigitado`.
void TFrmRelatorioEmissaoEtiquetaProduto::preencheLinha(int linha, const QString& codigo,
                                                        const QString& produto, const Decimal& valor) {
    preenchendo_ = true;
    const auto item = [](const QString& t, bool editavel) {
        auto* i = new QTableWidgetItem(t);
        if (!editavel)
            i->setFlags(i->flags() & ~Qt::ItemIsEditable);
        return i;
    };
    ClientDataSet1->setItem(linha, ColCodigo, item(codigo, true));
    ClientDataSet1->setItem(linha, ColProduto, item(produto, true));
    // An empty code leaves the price cell blank, and the price can't be edited in any row.
    auto* v =
        item(codigo.isEmpty() ? QString() : tulvar::formatDecimal(valor, 2, tulvar::Rounding::HalfUp), false);
    // The cell shows a rounded price, but the full value travels in `UserRole`: 12.345 is shown
    // rounded half up to two decimals and `Itens` still gets 12.345.
    v->setData(Qt::UserRole, QVariant::fromValue(valor));
    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ClientDataSet1->setItem(linha, ColValor, v);
    // The count is created only when missing, so changing the code of a row with 8 labels keeps
    // the 8, while a new row starts at 1.
    if (!ClientDataSet1->item(linha, ColQtd))
        ClientDataSet1->setItem(linha, ColQtd, item(QStringLiteral("1"), true));
    preenchendo_ = false;
}

void TFrmRelatorioEmissaoEtiquetaProduto::AdicionaItem(qint64 codigo, const QString& produto, int qtd,
                                                       const Decimal& valor) {
    const int linha = ClientDataSet1->rowCount();
    ClientDataSet1->insertRow(linha);
    // `preencheLinha` also creates the count cell used just below, so it has to run first. The
    // name is cut to 45 characters, as in the lookup and the search.
    preencheLinha(linha, QString::number(codigo), produto.left(45), valor);
    // Raised again because `preencheLinha` lowers the flag when it ends.
    preenchendo_ = true;
    ClientDataSet1->item(linha, ColQtd)->setText(QString::number(qtd));
    preenchendo_ = false;
    // Marks the list as prefilled only while the window is hidden. In a visible window no show is
    // pending, and a leftover mark would keep old rows the next time it opens.
    setProperty("preenchida", !isVisible());
}

// Turns each table row into one item, in table order, blank rows included. A missing cell reads as
// empty text, and a count that isn't a whole number becomes 0.
QList<ItemEtiquetaFolha> TFrmRelatorioEmissaoEtiquetaProduto::Itens() const {
    QList<ItemEtiquetaFolha> l;
    for (int r = 0; r < ClientDataSet1->rowCount(); ++r) {
        const auto txt = [&](int c) {
            return ClientDataSet1->item(r, c) ? ClientDataSet1->item(r, c)->text().trimmed() : QString();
        };
        ItemEtiquetaFolha i;
        bool ok = false;
        // If the text isn't a number, `codigo` keeps the default of `ItemEtiquetaFolha`.
        const qint64 c = txt(ColCodigo).toLongLong(&ok);
        if (ok)
            i.codigo = c;
        i.produto = txt(ColProduto);
        i.qtd_etiqueta = txt(ColQtd).toInt();
        // Taken from the stored value, not from the rounded text of the cell.
        if (const auto* v = ClientDataSet1->item(r, ColValor))
            i.valor_vista = v->data(Qt::UserRole).value<Decimal>();
        l << i;
    }
    return l;
}

void TFrmRelatorioEmissaoEtiquetaProduto::incluirClick() {
    const int linha = ClientDataSet1->rowCount();
    ClientDataSet1->insertRow(linha);
    // An empty code gives a row with blank code, name and price and a count of 1, ready for
    // typing.
    preencheLinha(linha, QString(), QString(), {});
    ClientDataSet1->setCurrentCell(linha, ColCodigo);
    ClientDataSet1->setFocus();
}

void TFrmRelatorioEmissaoEtiquetaProduto::excluirClick() {
    const int linha = ClientDataSet1->currentRow();
    if (linha < 0)
        return;
    // A row whose count is blank is left in place; with no current row the method has already
    // returned.
    const QTableWidgetItem* q = ClientDataSet1->item(linha, ColQtd);
    if (q && !q->text().trimmed().isEmpty())
        ClientDataSet1->removeRow(linha);
}

// Looks the typed code up and completes the row. The price kind is read from the combo at this
// moment, so each row holds the price that was selected when it was filled.
void TFrmRelatorioEmissaoEtiquetaProduto::codigoDigitado(int linha) {
    const QTableWidgetItem* it = ClientDataSet1->item(linha, ColCodigo);
    const QString c = it ? it->text().trimmed() : QString();
    bool ok = false;
    const qint64 n = c.toLongLong(&ok);
    tulvar::db::Result r;
    if (ok)
        r = conexao().exec(
            QStringLiteral("select codigo, nome, ") +
                (preco->currentIndex() == 1 ? QStringLiteral("preco_prazo") : QStringLiteral("preco_vista")) +
                QStringLiteral(" as preco_vista from produtos where codigo = :nCod"),
            {{QStringLiteral("nCod"), n}});
    // Text such as "abc" fails the conversion, runs no query and is treated like an unknown code:
    // the row is blanked and the message shown. A code that was simply erased blanks the row
    // without a message. In both cases the cursor stays on the code cell.
    if (!ok || r.isEmpty()) {
        preencheLinha(linha, QString(), QString(), {});
        if (!c.isEmpty())
            Alerta(QStringLiteral("Código Não Encontrado !"));
        ClientDataSet1->setCurrentCell(linha, ColCodigo);
        return;
    }
    preencheLinha(linha, r.text(0, QStringLiteral("codigo")), r.text(0, QStringLiteral("nome")).left(45),
                  r.decimalOr(0, QStringLiteral("preco_vista")));
    // With the product found, the count is the next thing to type.
    ClientDataSet1->setCurrentCell(linha, ColQtd);
}

void TFrmRelatorioEmissaoEtiquetaProduto::pesquisaProduto(int linha) {
    TPesquisaDados p(this);
    preparaPesquisa(p, QStringLiteral("produtos"), QStringLiteral("nome"));
    const bool prazo = preco->currentIndex() == 1;
    // As in `codigoDigitado`, the chosen price is aliased to `preco_vista`; the column title
    // changes with it so the user sees which price is listed.
    p.TabelaPesquisa.SelectColunas = {prazo ? QStringLiteral("codigo, nome, preco_prazo as preco_vista")
                                            : QStringLiteral("codigo, nome, preco_vista")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome"),
                                       prazo ? QStringLiteral("Valor Prazo") : QStringLiteral("Valor Vista")};
    p.GridPesquisa.NumeroColunas = 3;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
    if (!p.Execute())
        return;
    const TPesquisaQuery& q = p.ResultadoPesquisa();
    // The code is written with the flag raised, so `codigoDigitado` doesn't run and name and price
    // must come from the search row. A row without a price gets a default `Decimal`.
    preencheLinha(linha, q.FieldText(QStringLiteral("codigo")), q.FieldText(QStringLiteral("nome")).left(45),
                  q.FieldDecimal(QStringLiteral("preco_vista")).value_or(Decimal()));
    ClientDataSet1->setCurrentCell(linha, ColQtd);
}

void TFrmRelatorioEmissaoEtiquetaProduto::confirmarClick() {
    // The list is read once, and that same copy is checked and printed. With no rows at all, the
    // focus goes to the button that adds one.
    const QList<ItemEtiquetaFolha> itens = Itens();
    if (itens.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Produto Informado !"));
        incluir->setFocus();
        return;
    }
    ImprimeEtiquetasFolha(conexao(), Estacao, itens, modelo->currentIndex(), primeira_folha_linha->value(),
                          primeira_folha_coluna->value(), margem_esquerda->value(), margem_superior->value(),
                          NomeEmpresa, Executa);
}

TFrmRelatorioEmissaoEtiquetaProduto* AbreRelatorioEmissaoEtiquetaProduto(QWidget* parent,
                                                                         tulvar::db::Connection* conexao) {
    return MostraCadastro(FrmRelatorioEmissaoEtiquetaProduto, parent, conexao);
}
