/*
 * Serves a work table to a Qt view as an editable grid, answering from a copy of the whole table
 * held in `linhas_`. An edit enters through setData and goes either to the handler registered for
 * its column or to gravaCelula, which updates the field and reads the table again. The table's
 * first column must be its key, since the row order, pk() and the update all rely on it. Failures
 * inside model callbacks are reported later instead of being thrown into the view.
 */
#include "pos/GradeVenda.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

namespace tulvar::pos {

namespace {
// Compared with the column type of the result: a numeric column is formatted with its decimals,
// while an integer one only refuses fractions when edited.
constexpr unsigned int kNumeric = 1700;
constexpr unsigned int kInteiros[] = {20, 21, 23};
} // namespace

// Reads nothing, so the grid is empty until Recarrega or Releia runs. The table name goes into the
// SQL as given and must be ready for it.
TModeloGradeVenda::TModeloGradeVenda(db::Connection& c, QString tabelaSql, QList<TColunaGrade> colunas,
                                     QObject* parent)
    : QAbstractTableModel(parent), c_(c), tabela_(std::move(tabelaSql)), colunas_(std::move(colunas)) {}

void TModeloGradeVenda::Recarrega() {
    beginResetModel();
    try {
        linhas_ = c_.exec(QStringLiteral("SELECT * FROM ") + tabela_ + QStringLiteral(" ORDER BY 1"));
    } catch (...) {
        // A reset once begun must be ended, or the views stay locked in it. On failure the grid is
        // therefore emptied and the reset closed before the error goes on.
        linhas_ = db::Result();
        endResetModel();
        throw;
    }
    endResetModel();
}

// The query runs before any view is told, so a failure leaves the old rows on show.
void TModeloGradeVenda::Releia() {
    db::Result novas = c_.exec(QStringLiteral("SELECT * FROM ") + tabela_ + QStringLiteral(" ORDER BY 1"));
    // A changed number of rows needs a reset, which loses the current cell. With the same number,
    // three before and three after, a repaint is enough and the cursor stays.
    if (novas.rows() != linhas_.rows()) {
        beginResetModel();
        linhas_ = std::move(novas);
        endResetModel();
        return;
    }
    linhas_ = std::move(novas);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A handler replaces the direct write to the table for its column. With `aposFechar` it is queued
// instead of being called inside setData. An unknown column name is ignored.
void TModeloGradeVenda::defineTratador(const QString& nome, Tratador tratador, bool aposFechar) {
    const int i = coluna(nome);
    if (i >= 0)
        tratadores_.insert(i, {std::move(tratador), aposFechar});
}

// `marca` decides whether a row has a hint at all; `dica` produces its text.
void TModeloGradeVenda::defineDica(const QString& nome, Marca marca, Dica dica) {
    const int i = coluna(nome);
    if (i >= 0)
        dicas_.insert(i, {std::move(marca), std::move(dica)});
}

void TModeloGradeVenda::defineSomenteLeitura(bool somenteLeitura) {
    somenteLeitura_ = somenteLeitura;
}

// Searches the grid's own column names, not the table's fields, and gives -1 when there is none.
int TModeloGradeVenda::coluna(const QString& nome) const {
    for (int i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].nome == nome)
            return i;
    return -1;
}

void TModeloGradeVenda::defineEditavel(const QString& nome, bool editavel) {
    const int i = coluna(nome);
    if (i >= 0)
        colunas_[i].editavel = editavel;
}

void TModeloGradeVenda::defineCasas(const QString& nome, int casas, const QString& formato) {
    const int i = coluna(nome);
    if (i < 0)
        return;
    colunas_[i].casas = casas;
    colunas_[i].formato = formato;
    Q_EMIT dataChanged(index(0, i), index(rowCount() - 1, i));
}

// A null key gives 0.
qint64 TModeloGradeVenda::pk(int linha) const {
    return linhas_.integer(linha, 0).value_or(0);
}

// Takes a field of the table, so it also reaches fields that no column shows. A row out of range
// or an unknown field gives an empty text instead of an error.
QString TModeloGradeVenda::valor(int linha, const QString& campo) const {
    if (linha < 0 || linha >= linhas_.rows() || linhas_.column(campo) < 0)
        return {};
    return linhas_.text(linha, campo);
}

int TModeloGradeVenda::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : linhas_.rows();
}

int TModeloGradeVenda::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

QVariant TModeloGradeVenda::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DecorationRole || role == Qt::ToolTipRole) {
        const auto d = dicas_.constFind(index.column());
        // The mark is consulted for both the icon and the tip, while the text is built only when a
        // tip is asked for.
        if (d == dicas_.cend() || !d->first(index.row()))
            return {};
        if (role == Qt::DecorationRole)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        QString dica;
        // A model callback: a failure to read the hint is told after the paint.
        try {
            dica = d->second(index.row());
        } catch (const std::exception& e) {
            ui::reportFailureLater(e, const_cast<TModeloGradeVenda*>(this));
        }
        return dica;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const TColunaGrade& col = colunas_[index.column()];
    const int campo = linhas_.column(col.campo);
    if (campo < 0 || linhas_.isNull(index.row(), campo))
        return QString();
    if (linhas_.columnType(campo) == kNumeric) {
        const Decimal d = linhas_.decimal(index.row(), campo).value_or(Decimal());
        // Without a number of places set for the column, the value keeps its own scale. With 2
        // places, half-even rounding shows 2.345 as 2.34 and 2.355 as 2.36.
        const int casas = col.casas.value_or(d.scale());
        // The edit text is the plain form, and setData compares the typed text with it to tell
        // whether anything changed.
        return role == Qt::EditRole ? formatDecimalPlain(d, casas, Rounding::HalfEven)
                                    : formatDecimal(d, casas, Rounding::HalfEven);
    }
    return linhas_.text(index.row(), campo);
}

QVariant TModeloGradeVenda::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < colunas_.size())
        return colunas_[section].caption;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags TModeloGradeVenda::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && colunas_[index.column()].editavel && !somenteLeitura_)
        f |= Qt::ItemIsEditable;
    return f;
}

// True does not prove that something was stored: it is also the answer for an unchanged value and
// for a handler that is only queued.
bool TModeloGradeVenda::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !colunas_[index.column()].editavel || somenteLeitura_)
        return false;
    if (const auto t = tratadores_.constFind(index.column()); t != tratadores_.cend()) {
        // Handler, row and text are copied because a queued call runs after this index may have
        // ceased to be valid.
        const Tratador tratador = t->first;
        const int linha = index.row();
        const QString texto = value.toString().trimmed();
        // Only a change of the value is handled: leaving a cell as it was changes nothing.
        if (tratando_ || texto == data(index, Qt::EditRole).toString())
            return true;
        // The queued handler runs when control is back in the event loop. The model is its
        // context, so Qt drops the call if the model is destroyed first.
        if (t->second) {
            QMetaObject::invokeMethod(
                this, [tratador, linha, texto] { ui::guarded([&] { tratador(linha, texto); }); },
                Qt::QueuedConnection);
            return true;
        }
        // While the handler runs, another edit of a column with a handler is answered without a
        // second call. Both exits must lower the flag, or later edits of such columns would be
        // dropped.
        tratando_ = true;
        try {
            tratador(linha, texto);
        } catch (const std::exception& e) {
            tratando_ = false;
            // A model callback: the message waits until the editor has gone.
            ui::reportFailureLater(e, this);
            return false;
        }
        tratando_ = false;
        return true;
    }
    const TColunaGrade& col = colunas_[index.column()];
    const int campo = linhas_.column(col.campo);
    if (campo < 0)
        return false;
    try {
        gravaCelula(index, col, campo, value.toString().trimmed());
    } catch (const std::exception& e) {
        // A model callback: the message waits until the editor has gone.
        ui::reportFailureLater(e, this);
        return false;
    }
    return true;
}

// Checks the text before touching the database and throws when it does not fit the column; setData
// turns that into a refusal and a later message.
void TModeloGradeVenda::gravaCelula(const QModelIndex& index, const TColunaGrade& col, int campo,
                                    const QString& texto) {
    // Stays empty for a blank text, so clearing a cell stores null rather than zero or an empty
    // string.
    QVariant gravar;
    if (!texto.isEmpty()) {
        const unsigned int tipo = linhas_.columnType(campo);
        if (tipo == kNumeric ||
            std::find(std::begin(kInteiros), std::end(kInteiros), tipo) != std::end(kInteiros)) {
            const auto d = parseScreenDecimal(texto);
            // The scale is tested after normalizing, so an integer column takes 2.00 as whole and
            // refuses 2.5.
            if (!d || (tipo != kNumeric && d->normalized().scale() != 0))
                throw Failure(QStringLiteral("'%1' não é um valor válido para %2.").arg(texto, col.caption));
            gravar = QVariant::fromValue(*d);
        } else {
            gravar = texto;
        }
    }
    // The value and key are bound, while the field names pass through db::identifier. The key
    // column is the table's first, the same one pk() reads.
    c_.exec(QStringLiteral("UPDATE ") + tabela_ + QStringLiteral(" SET ") + db::identifier(col.campo) +
                QStringLiteral(" = :pVal WHERE ") + db::identifier(linhas_.columnName(0)) +
                QStringLiteral(" = :pPk"),
            {{QStringLiteral("pVal"), gravar}, {QStringLiteral("pPk"), pk(index.row())}});
    // The row as the database now holds it.
    const int linha = index.row();
    // The whole table is read again, but only the edited row is announced, so the cursor stays
    // where it is.
    linhas_ = c_.exec(QStringLiteral("SELECT * FROM ") + tabela_ + QStringLiteral(" ORDER BY 1"));
    Q_EMIT dataChanged(this->index(linha, 0), this->index(linha, columnCount() - 1));
}

} // namespace tulvar::pos
