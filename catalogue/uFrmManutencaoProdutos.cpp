/*
 * Shows the whole product table in a grid and saves each edited cell at once, without a confirm
 * button. The list in colunas() drives both directions: how a database column is shown and which
 * field an edit changes. An edit goes through celulaAlterada to AlteraProdutoManutencao, and the
 * row is then read back, so the grid shows what the table holds. Because that reload also changes
 * items, carregando_ marks writes made by the program, which must not be saved again. Rows are
 * identified by the product code in column 0.
 */
#include "catalogue/uFrmManutencaoProdutos.h"

#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "catalogue/uFrmPesquisaProdutos.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using tulvar::Decimal;

TFrmManutencaoProdutos* FrmManutencaoProdutos = nullptr;

namespace {
// The flags pick the display format and are tested in the order dinheiro, quantidade, data; with
// none set the text is shown as stored. dinheiro and quantidade also make celulaAlterada parse the
// typed text as a number.
struct ColunaGrade {
    QString campo;
    QString titulo;
    std::optional<ColunaManutencao> edita; // nothing: read-only
    bool dinheiro = false;
    bool quantidade = false;
    bool data = false;
};
// The order here is the column order of the grid. Code and name must stay at positions 0 and 1,
// because the other methods read them by those numbers; a new column belongs after them.
const QList<ColunaGrade>& colunas() {
    using C = ColunaManutencao;
    static const QList<ColunaGrade> l = {
        {QStringLiteral("codigo"), QStringLiteral("Código"), std::nullopt},
        {QStringLiteral("nome"), QStringLiteral("Nome"), C::Nome},
        {QStringLiteral("un"), QStringLiteral("UN"), C::Un},
        {QStringLiteral("custo"), QStringLiteral("Custo"), C::Custo, true},
        {QStringLiteral("ml"), QStringLiteral("% ML"), C::Ml, true},
        {QStringLiteral("preco_vista"), QStringLiteral("Preço Vista"), C::PrecoVista, true},
        {QStringLiteral("juros"), QStringLiteral("Juros"), C::Juros, true},
        {QStringLiteral("preco_prazo"), QStringLiteral("Preço Prazo"), C::PrecoPrazo, true},
        {QStringLiteral("aliquota"), QStringLiteral("Aliquota"), C::Aliquota},
        {QStringLiteral("estoque"), QStringLiteral("Estoque"), C::Estoque, false, true},
        {QStringLiteral("ponto_pedido"), QStringLiteral("Ponto Pedido"), C::PontoPedido, false, true},
        {QStringLiteral("ultima_entrada"), QStringLiteral("Última Entrada"), std::nullopt, false, false,
         true},
        {QStringLiteral("ultima_saida"), QStringLiteral("Última Saída"), std::nullopt, false, false, true},
        {QStringLiteral("codigo_fornecedor"), QStringLiteral("Código"), C::Fornecedor},
        {QStringLiteral("nome_fornecedor"), QStringLiteral("Fornecedor"), std::nullopt},
    };
    return l;
}
} // namespace

TFrmManutencaoProdutos::TFrmManutencaoProdutos(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Manutenção de Produtos"), parent, conexao) {
    setObjectName(QStringLiteral("FrmManutencaoProdutos"));
    // Without a main window, Apoio keeps its own defaults for these three members.
    if (FrmMenu) {
        Apoio.parametros = TParametrosProdutos::De(FrmMenu->ParametrosProdutos);
        // FrmMenu is tested again because the call comes later, when the main window may be gone;
        // the answer is then no.
        Apoio.pedeGerente = [] { return FrmMenu && FrmMenu->VerficaUsuarioGerente(); };
        Apoio.usuario = CarimboUsuario(FrmMenu->Painel(1)->text());
    }
    Apoio.pedeJustificativa = [this](const QString& atual) -> std::optional<QString> {
        bool ok = false;
        const QString t =
            QInputDialog::getText(this, QStringLiteral("Justificativa"), QStringLiteral("Justificativa:"),
                                  QLineEdit::Normal, atual, &ok);
        // Nothing means the user cancelled, while an empty text that was accepted comes back as an
        // empty string.
        return ok ? std::optional<QString>(t) : std::nullopt;
    };
    auto* v = new QVBoxLayout(this);
    Produtos = new QStandardItemModel(0, int(colunas().size()), this);
    QStringList titulos;
    for (const ColunaGrade& c : colunas())
        titulos << c.titulo;
    Produtos->setHorizontalHeaderLabels(titulos);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Produtos);
    v->addWidget(Grid);
    excluir = new QPushButton(QStringLiteral("&Excluir - [F3] "), this);
    excluir->setObjectName(QStringLiteral("excluir"));
    v->addWidget(excluir);
    tulvar::ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    // itemChanged also fires when the program sets a text. Without the carregando_ test, loading a
    // row would save every changed cell again.
    tulvar::ui::connectGuarded(Produtos, &QStandardItemModel::itemChanged, this, [this](QStandardItem* i) {
        if (!carregando_)
            tulvar::ui::guarded([this, i] { celulaAlterada(i); });
    });
    // Must come after setModel, which gives the grid a new selection model; a connection made
    // earlier would stay on the old one.
    tulvar::ui::connectGuarded(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                               [this] { atualizaCaption(); });
    instalaTeclas();
}

TFrmManutencaoProdutos::~TFrmManutencaoProdutos() {
    tulvar::ui::markClosing(this);
    if (FrmManutencaoProdutos == this)
        FrmManutencaoProdutos = nullptr;
}

void TFrmManutencaoProdutos::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        TJanelaCatalogo::showEvent(e);
        // A window can be shown many times, but the table is loaded on the first only. The flag is
        // set before the load, so a load that fails is not repeated at the next show.
        if (!mostrado_) {
            mostrado_ = true;
            tulvar::ui::guarded([this] { FormShow(); });
        }
    });
}

// Writes row rr of the result into row linha of the grid. The two differ on a reload, where the
// result has a single row 0.
void TFrmManutencaoProdutos::carregaLinha(int linha, const tulvar::db::Result& r, int rr) {
    carregando_ = true;
    for (int c = 0; c < colunas().size(); ++c) {
        const ColunaGrade& col = colunas().at(c);
        QString texto;
        // Money is rounded to two places with ties going to the even digit: 12.345 becomes 12.34
        // and 12.355 becomes 12.36.
        if (col.dinheiro)
            texto = tulvar::formatDecimal(r.decimalOr(rr, col.campo), 2, tulvar::Rounding::HalfEven);
        else if (col.quantidade)
            texto = FormatoGeral(r.decimalOr(rr, col.campo));
        else if (col.data) {
            // A row without a date leaves the text empty, which also wipes an older date from a
            // reused item.
            if (const auto d = r.date(rr, col.campo))
                texto = tulvar::formatDate(*d);
        } else
            texto = r.text(rr, col.campo);
        // An item already there is reused: the one being edited must outlive its own change.
        if (QStandardItem* existente = Produtos->item(linha, c)) {
            existente->setText(texto);
            continue;
        }
        auto* item = new QStandardItem(texto);
        // Needed only for a new item, since a reused one keeps its flags.
        if (!col.edita)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        Produtos->setItem(linha, c, item);
    }
    carregando_ = false;
}

void TFrmManutencaoProdutos::FormShow() {
    const tulvar::db::Result r = conexao().exec(QStringLiteral("select *from produtos order by codigo"));
    Produtos->setRowCount(r.rows());
    for (int i = 0; i < r.rows(); ++i)
        carregaLinha(i, r, i);
    // Starts on the name cell of the highest code, as the rows are sorted by code: with 3 products
    // that is row 2, column 1.
    if (r.rows() > 0)
        Grid->setCurrentIndex(Produtos->index(r.rows() - 1, 1));
    // Covers the empty table, where no row becomes current and the signal does not set the title.
    atualizaCaption();
}

void TFrmManutencaoProdutos::recarregaLinha(int linha) {
    const qint64 codigo = Produtos->item(linha, 0)->text().toLongLong();
    const tulvar::db::Result r = conexao().exec(QStringLiteral("select * from produtos where codigo = :pCod"),
                                                {{QStringLiteral("pCod"), codigo}});
    // A product no longer in the table leaves its row as it is.
    if (!r.isEmpty())
        carregaLinha(linha, r, 0);
}

void TFrmManutencaoProdutos::atualizaCaption() {
    const int l = Grid->currentIndex().row();
    // Rows made by setRowCount have no items until carregaLinha fills them, hence the null test.
    if (l < 0 || !Produtos->item(l, 0)) {
        setWindowTitle(QStringLiteral("Manutenção de Produtos"));
        return;
    }
    setWindowTitle(QStringLiteral("Manutenção De Produtos - ") + Produtos->item(l, 0)->text() +
                   QStringLiteral(" - ") + Produtos->item(l, 1)->text());
}

// Turns the cell's text into a value, saves it and shows any warning that comes back. An emptied
// text column is passed as an invalid QVariant, not as an empty string.
void TFrmManutencaoProdutos::celulaAlterada(QStandardItem* item) {
    const ColunaGrade& col = colunas().at(item->column());
    if (!col.edita)
        return;
    const int linha = item->row();
    const qint64 codigo = Produtos->item(linha, 0)->text().toLongLong();
    QVariant valor;
    const QString texto = item->text().trimmed();
    if (col.dinheiro || col.quantidade) {
        // An emptied money cell counts as 0.
        valor = QVariant::fromValue(texto.isEmpty() ? Decimal()
                                                    : tulvar::parseScreenDecimal(texto).value_or(Decimal()));
    } else if (!texto.isEmpty()) {
        valor = texto;
    }
    // Its destructor reloads the row on every way out, after the warning or when the save throws,
    // so a refused value gives way to the stored one. The catch is required: an exception leaving
    // a destructor would end the program.
    struct Recarrega {
        TFrmManutencaoProdutos* w;
        int linha;
        ~Recarrega() {
            try {
                w->recarregaLinha(linha);
            } catch (...) { // the grid keeps what it shows; the error was shown
            }
        }
    } recarrega{this, linha};
    const ResultadoManutencao r = AlteraProdutoManutencao(conexao(), codigo, *col.edita, valor, Apoio);
    if (!r.aviso.isEmpty()) {
        Alerta(r.aviso);
        if (col.edita == ColunaManutencao::Aliquota || col.edita == ColunaManutencao::Fornecedor)
            MensagemStatus(QStringLiteral("Tecle [F6] Para Pesquisar"));
    }
}

void TFrmManutencaoProdutos::excluirClick() {
    const int l = Grid->currentIndex().row();
    if (l < 0 || !Produtos->item(l, 0) || Produtos->item(l, 0)->text().isEmpty())
        return;
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    // The row leaves the grid only after the delete has succeeded; on a database error the user is
    // told and the row stays.
    try {
        ExcluiProduto(conexao(), Produtos->item(l, 0)->text().toLongLong());
    } catch (const tulvar::db::Error&) {
        Alerta(QStringLiteral("Não É Possível Excluir Este Produto !"));
        return;
    }
    Produtos->removeRow(l);
}

// Searches only the rows loaded in the grid. An unknown code returns false and leaves the current
// row unchanged.
bool TFrmManutencaoProdutos::Localiza(qint64 codigo) {
    for (int r = 0; r < Produtos->rowCount(); ++r)
        if (Produtos->item(r, 0)->text().toLongLong() == codigo) {
            Grid->setCurrentIndex(Produtos->index(r, 1));
            Grid->setFocus();
            return true;
        }
    return false;
}

void TFrmManutencaoProdutos::PesquisaProduto() {
    tulvar::ui::Modal<TFrmPesquisaProdutos> p(this, &conexao());
    p.exec();
    if (!p)
        return; // this screen went with it
    if (const auto c = p->CodigoEscolhido())
        Localiza(*c);
}

// The grid and its viewport hold the focus during plain navigation, so they are excluded; another
// focused widget inside the grid counts as an editor.
bool TFrmManutencaoProdutos::editando() const {
    // A cell's editor has the focus while the cell is being edited.
    const QWidget* f = QApplication::focusWidget();
    return f && f != Grid && f != Grid->viewport() && Grid->isAncestorOf(f);
}

// While a cell is being edited, Esc belongs to its editor, which drops the edit, and the window
// stays open.
void TFrmManutencaoProdutos::teclaEsc() {
    if (!editando())
        close();
}

// Answers no for the grid and everything inside it, cell editors included.
bool TFrmManutencaoProdutos::enterAvanca(QWidget* w) const {
    return w != Grid && !Grid->isAncestorOf(w);
}

bool TFrmManutencaoProdutos::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // During an edit F3 and F6 go on to the base class, so F3 cannot remove the row whose cell
        // is still open.
        if (e->type() == QEvent::KeyPress && !editando()) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_F3) {
                tulvar::ui::guarded([this] { excluirClick(); });
                return true;
            }
            if (k == Qt::Key_F6) {
                tulvar::ui::guarded([this] { PesquisaProduto(); });
                return true;
            }
        }
        return TJanelaCatalogo::eventFilter(o, e);
    });
}
