/*
 * Turns the text the user types into a parameterised query on `produtos` and shows the rows in a
 * grid. Edits and mode changes arrive as signals, while Enter and the arrow keys arrive through an
 * event filter on the text box. Each search runs through pesquisa(), which has SqlBuscaProdutos
 * build the statement and executes it on the connection. The combo's index is the only store of
 * the mode, so the length limit, the validator and the search read it through modo(). The
 * connection is held by reference and must outlive the widget.
 */
#include "catalogue/BuscaProdutos.h"

#include "platform/db/Pesquisa.h"

#include "platform/ui/Guard.h"

#include "catalogue/JanelaCatalogo.h"
#include "platform/ui/ResultModel.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The grid of ConsultaPreco names its columns by these fields, so a key given to setColumns() for
// that use must also appear here. usa_tabela_preco is read although no grid column shows it.
const QString kColunasPreco =
    QStringLiteral("SELECT codigo, nome, un, preco_vista, preco_prazo, estoque, codigo_fabricante,  "
                   "nome_marca, usa_tabela_preco, "
                   "referencia1, referencia2, referencia3, referencia4, localizacao FROM produtos");
}

// Builds text and parameters without touching the database, and leaves it to the caller to decide
// what no statement means. The two uses differ in the columns they read; in name mode
// ConsultaPreco also adds `ativo = true`.
std::optional<SqlBuscaProduto> SqlBuscaProdutos(UsoBuscaProduto uso, ModoBuscaProduto modo,
                                                const QString& texto) {
    if (texto.isEmpty())
        return std::nullopt;
    const bool preco = uso == UsoBuscaProduto::ConsultaPreco;
    if (modo == ModoBuscaProduto::Codigo) {
        bool ok = false;
        // The box holds at most 13 digits, and 9999999999999 fits a qint64. The check is for text
        // from another caller, such as "12A", which gives no statement instead of a search for
        // code 0.
        const qint64 codigo = texto.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return SqlBuscaProduto{(preco ? kColunasPreco : QStringLiteral("SELECT * FROM produtos")) +
                                   QStringLiteral(" WHERE codigo = :pCod"),
                               {{QStringLiteral("pCod"), codigo}}};
    }
    // The typed text travels as a parameter, not as part of the SQL. kLikeEscape belongs with the
    // pattern that likePattern builds, so the two must change together.
    const QString like = QStringLiteral(" WHERE nome LIKE :pNome") + QLatin1String(tulvar::db::kLikeEscape);
    return SqlBuscaProduto{
        preco ? kColunasPreco + like + QStringLiteral(" and ativo = true ORDER BY nome")
              : QStringLiteral("SELECT * FROM produtos") + like + QStringLiteral(" ORDER BY nome"),
        {{QStringLiteral("pNome"), tulvar::db::likePattern(texto, tulvar::db::Like::Prefixo)}}};
}

int TamanhoBuscaProduto(ModoBuscaProduto modo) {
    return modo == ModoBuscaProduto::Codigo ? 13 : 45;
}

TBuscaProdutos::TBuscaProdutos(UsoBuscaProduto uso, tulvar::db::Connection& conexao, QWidget* parent)
    : QWidget(parent), uso_(uso), conexao_(conexao) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout;
    pesquisar_pelo = new QComboBox(this);
    pesquisar_pelo->setObjectName(QStringLiteral("pesquisar_pelo"));
    // The item order must follow ModoBuscaProduto because modo() casts the index: 0 is Codigo, 1
    // is Nome. The signal is connected further down, so filling the combo doesn't call trocaModo()
    // before the other controls exist.
    pesquisar_pelo->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    pesquisar_por = new QLineEdit(this);
    pesquisar_por->setObjectName(QStringLiteral("pesquisar_por"));
    h->addWidget(new QLabel(QStringLiteral("Pesquisar Pelo"), this));
    h->addWidget(pesquisar_pelo);
    h->addWidget(new QLabel(QStringLiteral("Pesquisar Por"), this));
    h->addWidget(pesquisar_por, 1);
    v->addLayout(h);
    Produtos = new tulvar::ui::ResultModel(this);
    if (uso == UsoBuscaProduto::ConsultaPreco)
        Produtos->setColumns({{QStringLiteral("codigo"), QStringLiteral("Código")},
                              {QStringLiteral("nome"), QStringLiteral("Produto")},
                              {QStringLiteral("un"), QStringLiteral("UN")},
                              {QStringLiteral("preco_vista"), QStringLiteral("Preço Vista")},
                              {QStringLiteral("preco_prazo"), QStringLiteral("Preço Prazo")},
                              {QStringLiteral("estoque"), QStringLiteral("Estoque")},
                              {QStringLiteral("nome_marca"), QStringLiteral("Marca")},
                              {QStringLiteral("codigo_fabricante"), QStringLiteral("Fabricante")},
                              {QStringLiteral("referencia1"), QStringLiteral("Referência 1")},
                              {QStringLiteral("referencia2"), QStringLiteral("Referência 2")},
                              {QStringLiteral("referencia3"), QStringLiteral("Referência 3")},
                              {QStringLiteral("referencia4"), QStringLiteral("Referência 4")},
                              {QStringLiteral("localizacao"), QStringLiteral("Localização")}});
    else
        Produtos->setColumns({{QStringLiteral("codigo"), QStringLiteral("Código")},
                              {QStringLiteral("nome"), QStringLiteral("Produto")}});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(Produtos);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(grade);
    // Installed once the model and the grid exist, because eventFilter() uses both.
    pesquisar_por->installEventFilter(this);
    tulvar::ui::connectGuarded(pesquisar_pelo, &QComboBox::currentIndexChanged, this,
                               [this] { trocaModo(); });
    tulvar::ui::connectGuarded(pesquisar_por, &QLineEdit::textEdited, this, [this] {
        // setText() doesn't emit textEdited, so this slot doesn't call itself. The capitals go in
        // first because pesquisa() reads the box again: typing "ca" searches for "CA".
        pesquisar_por->setText(pesquisar_por->text().toUpper());
        if (modo() == ModoBuscaProduto::Nome)
            tulvar::ui::guarded([this] { pesquisa(); });
    });
    // The combo took index 0 before its signal was connected, so the length limit and validator of
    // code mode have to be set by this direct call.
    trocaModo();
}

ModoBuscaProduto TBuscaProdutos::modo() const {
    return ModoBuscaProduto(pesquisar_pelo->currentIndex());
}

int TBuscaProdutos::linhaAtual() const {
    return grade->currentIndex().isValid() ? grade->currentIndex().row() : -1;
}

// Starts the new mode with an empty grid and box, since a name left behind would not fit the
// digits-only validator. clear() doesn't emit textEdited, so no search follows.
void TBuscaProdutos::trocaModo() {
    Produtos->clear();
    pesquisar_por->clear();
    pesquisar_por->setMaxLength(TamanhoBuscaProduto(modo()));
    pesquisar_por->setValidator(
        modo() == ModoBuscaProduto::Codigo
            ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pesquisar_por)
            : nullptr);
}

// Reads the mode and the text afresh on each call. Without a statement the grid is emptied and no
// message appears. After a hit the first row becomes the current one, so linhaAtual() gives 0.
void TBuscaProdutos::pesquisa() {
    const std::optional<SqlBuscaProduto> s = SqlBuscaProdutos(uso_, modo(), pesquisar_por->text());
    if (!s) {
        Produtos->clear();
        return;
    }
    Produtos->setResult(conexao_.exec(s->sql, s->params));
    if (Produtos->rowCount() > 0)
        grade->setCurrentIndex(Produtos->index(0, 0));
    // Only a code search reports a miss: a name search runs at each edit, and a message would
    // interrupt the typing. Selecting the text lets the next code typed replace this one.
    if (modo() == ModoBuscaProduto::Codigo) {
        if (Produtos->rowCount() == 0)
            Aviso(QStringLiteral("Código Não Encontrado !"));
        pesquisar_por->setFocus();
        pesquisar_por->selectAll();
    }
}

// Watches the text box so that the focus can stay there while the grid's row moves. Returning true
// keeps the key from the box; Enter in name mode and the arrows over an empty grid go on to the
// base class.
bool TBuscaProdutos::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == pesquisar_por && e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && modo() == ModoBuscaProduto::Codigo) {
                tulvar::ui::guarded([this] { pesquisa(); });
                return true;
            }
            // std::clamp needs an upper bound no lower than the lower one, and with no rows it
            // would be -1, hence the row test. With 5 rows, Down on row 4 stays at 4 and Up on row
            // 0 stays at 0. With no current row, -1 counts as 0, so Down goes to row 1.
            if ((k == Qt::Key_Up || k == Qt::Key_Down) && Produtos->rowCount() > 0) {
                const int atual = std::max(0, linhaAtual());
                const int nova =
                    std::clamp(atual + (k == Qt::Key_Down ? 1 : -1), 0, Produtos->rowCount() - 1);
                grade->setCurrentIndex(Produtos->index(nova, 0));
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    });
}
