// The product register's search page, its grid layout and remembered search column, and the
// record page's lookups and dependent controls.
#include "catalogue/uFrmCadastroProdutos.h"

#include "platform/db/Pesquisa.h"

#include "platform/ui/GridLayout.h"
#include "platform/ui/Guard.h"

#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/uFrmErro.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace tulvar;

namespace {

// Section and key under which the index of the chosen search column is kept in the ini file.
const QString kSecaoCampo = QStringLiteral("CamposSelecionado");
const QString kValorCampo = QStringLiteral("campoPesquisa");

// Rows whose stock is below zero are painted red, and those with no stock yellow, in bold black.
class TCoresEstoque : public QStyledItemDelegate {
public:
    // The model is only borrowed: the delegate reads it at every paint, so it must live as long as
    // the delegate is in use.
    TCoresEstoque(ui::ResultModel* modelo, QObject* parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

protected:
    // Runs for each cell painted. The base class fills the option from the model first, and the
    // text and colours are then replaced. The stock is looked up by the cell's row, not its
    // column, which is why the whole row takes the colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cost and the two prices with two decimals, whatever the column keeps.
        const int campo = modelo_->fieldOfColumn(index.column());
        if (campo >= 0) {
            const QString nome = modelo_->fieldName(campo).toLower();
            // Half-even rounding sends a tie to the even digit: 2.345 shows as 2.34 and 2.355 as
            // 2.36. A null value keeps the text the base class gave it.
            if (nome == QLatin1String("custo") || nome == QLatin1String("preco_vista") ||
                nome == QLatin1String("preco_prazo"))
                if (const auto d = modelo_->decimal(index.row(), campo))
                    option->text = formatDecimal(*d, 2, Rounding::HalfEven);
        }
        const int f = modelo_->fieldIndex(QStringLiteral("estoque"));
        // A result without the stock column keeps the ordinary colours.
        if (f < 0)
            return;
        const std::optional<QColor> cor = CorLinhaEstoque(modelo_->decimal(index.row(), f));
        if (!cor)
            return;
        option->backgroundBrush = QBrush(*cor);
        option->font.setBold(true);
        // Selected cells are drawn with HighlightedText, so both roles need the black.
        option->palette.setColor(QPalette::Text, Qt::black);
        option->palette.setColor(QPalette::HighlightedText, Qt::black);
    }

private:
    ui::ResultModel* modelo_;
};

} // namespace

// A stock of -1 gives red, 0 gives yellow and 5 gives no colour. A null stock is unknown rather
// than zero, so it gives none either.
std::optional<QColor> CorLinhaEstoque(const std::optional<Decimal>& estoque) {
    if (!estoque)
        return std::nullopt;
    if (estoque->isNegative())
        return QColor(Qt::red);
    if (estoque->isZero())
        return QColor(Qt::yellow);
    return std::nullopt;
}

// setItemDelegate does not take ownership, so the grid is also made the delegate's parent. The
// activated signal comes only from the user's choice, so setting the index in code does not write
// the ini file.
void TFrmCadastroProdutos::montaGrade() {
    Grid->setItemDelegate(new TCoresEstoque(GridTable, Grid));
    Grid->horizontalHeader()->setSectionsMovable(true);
    Grid->horizontalHeader()->setStretchLastSection(false);
    tulvar::ui::connectGuarded(CampoPesquisa, &QComboBox::activated, this,
                               [this] { CampoPesquisaPropertiesEditValueChanged(); });
}

QString TFrmCadastroProdutos::colunaPesquisa() const {
    return NomeCampoExibido(CampoPesquisa->currentText());
}

// The key must first suit the column's type, and the column must be one of the table's; only then
// is a search opened. The four reference captions share one query, and the other columns go
// through MontaPesquisa.
void TFrmCadastroProdutos::ChavePesquisaPropertiesButtonClick() {
    const QString item = CampoPesquisa->currentText();
    const QString coluna = colunaPesquisa();
    const QString tipo = RetornaTipoCampo(coluna);
    const QString chave = ChavePesquisa->text();
    if (!ConfereChavePesquisa(tipo, chave))
        return;
    // The column name comes only from the table's own list; the key travels as a parameter.
    if (!colunasTabela().contains(coluna))
        return;
    static const QStringList referencias{QStringLiteral("Referencia1"), QStringLiteral("Referencia2"),
                                         QStringLiteral("Referencia3"), QStringLiteral("Referencia4")};
    // Kept only once the checks have passed, so ChavePesquisaExit tries a refused key again. The
    // line break keeps caption and key apart in the comparison.
    ultimaPesquisa_ = item + QLatin1Char('\n') + chave;
    if (referencias.contains(item)) {
        // Whichever reference is chosen, all four columns are searched for values that begin with
        // the key. The escape character in the text has to be the one likePattern puts before
        // wildcards.
        AbrePesquisa(
            QStringLiteral("SELECT * FROM PRODUTOS WHERE REFERENCIA1 LIKE :nValor ESCAPE '!' OR "
                           "REFERENCIA2 LIKE :nValor ESCAPE '!' OR REFERENCIA3 LIKE :nValor ESCAPE '!' "
                           "OR REFERENCIA4 LIKE :nValor ESCAPE '!'"),
            {{QStringLiteral("nValor"), tulvar::db::likePattern(chave, tulvar::db::Like::Prefixo)}});
        return;
    }
    const SqlPesquisa p =
        MontaPesquisa(QStringLiteral("produtos"), QStringLiteral("codigo"), coluna, tipo, chave);
    AbrePesquisa(p.sql, p.params);
}

// An empty key, or a record in editing, leaves the grid and the focus alone.
void TFrmCadastroProdutos::ChavePesquisaExit() {
    if (ChavePesquisa->text().isEmpty() || editando())
        return;
    // The same search again would only lose the row the user moved to.
    if (ultimaPesquisa_ != CampoPesquisa->currentText() + QLatin1Char('\n') + ChavePesquisa->text())
        ChavePesquisaPropertiesButtonClick();
    Grid->setFocus();
}

// The event is not read: the control in focus decides. In the key field the search runs at once,
// and a code is left selected so that the next one typed replaces it; elsewhere the focus moves
// on.
bool TFrmCadastroProdutos::FormKeyPress(QKeyEvent*) {
    QWidget* f = QApplication::focusWidget();
    if (f == CampoPesquisa)
        return true;
    if (f == ChavePesquisa) {
        ChavePesquisaPropertiesButtonClick();
        if (colunaPesquisa() == QLatin1String("codigo"))
            ChavePesquisa->selectAll();
        return true;
    }
    focusNextChild();
    return true;
}

// The index is stored, not the name, so a change in the order of the list changes what a
// remembered number means. The file is loaded before the value is set, so that its other entries
// are not lost in the save.
void TFrmCadastroProdutos::CampoPesquisaPropertiesEditValueChanged() {
    IniFile ini(ArquivoCampoPesquisa());
    try {
        ini.load();
        ini.setValue(kSecaoCampo, kValorCampo, QString::number(CampoPesquisa->currentIndex()));
        // The folder may not exist yet, and the save needs it.
        QDir().mkpath(QFileInfo(ini.path()).absolutePath());
        ini.save();
    } catch (const IniError&) {
        // Only the remembered choice is lost.
    }
}

// Looks for the code in the rows of the open search, fetching more as it goes, up to 2000 rows. If
// the code is not found, or the result has no such column, a search for that code alone replaces
// the current one.
void TFrmCadastroProdutos::posicionaNaPesquisa(qint64 codigo) {
    const int f = GridTable->fieldIndex(QStringLiteral("codigo"));
    constexpr int kLinhasProcuradas = 2000;
    for (int r = 0; f >= 0 && r < kLinhasProcuradas; ++r) {
        if (r >= GridTable->rowCount()) {
            if (!GridTable->canFetchMore(QModelIndex()))
                break;
            GridTable->fetchMore(QModelIndex());
            // A fetch may bring nothing, and row r would then lie beyond the end of the model.
            if (r >= GridTable->rowCount())
                break;
        }
        if (GridTable->integer(r, f) == codigo) {
            Grid->setCurrentIndex(GridTable->index(r, 0));
            return;
        }
    }
    AbrePesquisa(QStringLiteral("SELECT * FROM produtos WHERE codigo = :nValor "),
                 {{QStringLiteral("nValor"), codigo}});
}

// Field names in the order of the model's columns. Saving and restoring the layout both use this
// list, so the two agree on which column is which.
QStringList TFrmCadastroProdutos::CamposGrade() const {
    QStringList campos;
    for (const auto& c : GridTable->columns())
        campos << c.field;
    return campos;
}

void TFrmCadastroProdutos::restauraGrade() {
    ui::restoreGridLayout(*Grid, CamposGrade(), ArquivoGrade());
}

void TFrmCadastroProdutos::guardaGrade() {
    ui::saveGridLayout(*Grid, CamposGrade(), ArquivoGrade());
}
