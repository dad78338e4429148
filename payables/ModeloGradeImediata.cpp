/*
 * Keeps a table's rows in memory for a grid and sends each accepted edit to the database at once.
 * carrega fills the rows through le, which places the cells in column order and the key after
 * them. An edit enters by setData, is parsed and compared with the cell, and goes to grava, which
 * updates by key and has releLinha replace the row with what is stored. inclui appends the row the
 * insert returned, and retira only drops a row from memory. The callbacks in `passos_` can narrow
 * what is editable, choose the columns written and colour the rows.
 */
#include "payables/ModeloGradeImediata.h"

#include "platform/ui/Guard.h"

#include <QFont>
#include <QStringList>

namespace tulvar::payables {

// The connection is held by reference and must outlive the model.
TModeloGradeImediata::TModeloGradeImediata(db::Connection& conexao, QString tabela, QString chave,
                                           QList<TColunaGrade> colunas, QObject* pai)
    : QAbstractTableModel(pai), conexao_(conexao), tabela_(std::move(tabela)), chave_(std::move(chave)),
      colunas_(std::move(colunas)) {}

// The match ignores case. The -1 for an unknown name may be passed on to valor, which answers it
// with an empty variant.
int TModeloGradeImediata::coluna(const QString& campo) const {
    for (int c = 0; c < colunas_.size(); ++c)
        if (campo.compare(QLatin1String(colunas_[c].campo), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

TModeloGradeImediata::Linha TModeloGradeImediata::le(const db::Result& r, int i) const {
    Linha l;
    for (const TColunaGrade& d : colunas_) {
        const int k = r.column(QLatin1String(d.campo));
        // A missing column and a null both leave an empty variant in place, so that the position
        // in the row stays equal to the column number. The reads below can then dereference their
        // values.
        if (k < 0 || r.isNull(i, k)) {
            l << QVariant();
            continue;
        }
        switch (d.tipo) {
        case TTipoCelula::Inteiro:
            l << QVariant(*r.integer(i, k));
            break;
        case TTipoCelula::Data:
            l << QVariant(*r.date(i, k));
            break;
        case TTipoCelula::Valor:
            l << QVariant::fromValue(*r.decimal(i, k));
            break;
        case TTipoCelula::Texto:
        case TTipoCelula::SimNao:
            l << QVariant(r.text(i, k));
            break;
        case TTipoCelula::Marca:
            l << QVariant(r.flag(i, k).value_or(false));
        }
    }
    // The key sits one position past the last grid column, where constLast finds it. With 5
    // columns it is at index 5.
    const int k = r.column(chave_);
    l << (k < 0 || r.isNull(i, k) ? QVariant() : QVariant(*r.integer(i, k)));
    return l;
}

void TModeloGradeImediata::carrega(const QString& sql, const db::Params& params) {
    // The query runs before the reset begins, so one that throws leaves the old rows shown and no
    // reset open.
    const db::Result r = conexao_.exec(sql, params);
    beginResetModel();
    linhas_.clear();
    for (int i = 0; i < r.rows(); ++i)
        linhas_ << le(r, i);
    endResetModel();
}

// Rows without a key are passed over, so they cannot be found as key 0.
int TModeloGradeImediata::linhaDaChave(qint64 chave) const {
    for (int i = 0; i < linhas_.size(); ++i)
        if (!linhas_[i].constLast().isNull() && linhas_[i].constLast().toLongLong() == chave)
            return i;
    return -1;
}

std::optional<qint64> TModeloGradeImediata::chave(int linha) const {
    if (linha < 0 || linha >= linhas_.size() || linhas_[linha].constLast().isNull())
        return std::nullopt;
    return linhas_[linha].constLast().toLongLong();
}

QVariant TModeloGradeImediata::valor(int linha, int coluna) const {
    // The column is limited by `colunas_`, not by the row's length, which keeps the key out of
    // reach here; chave gives it.
    if (linha < 0 || linha >= linhas_.size() || coluna < 0 || coluna >= colunas_.size())
        return {};
    return linhas_[linha][coluna];
}

// The caller must have checked the line. The row comes from the table itself and not from the
// query given to carrega, so each grid column must exist in the table under its own name, or le
// leaves its cell empty.
void TModeloGradeImediata::releLinha(int linha) {
    const db::Result r = conexao_.exec(QStringLiteral("select * from %1 where %2 = :pChave")
                                           .arg(db::identifier(tabela_), db::identifier(chave_)),
                                       {{QStringLiteral("pChave"), linhas_[linha].constLast()}});
    // When the row no longer exists in the table, the values in memory stay. The signal is sent
    // either way, so that the views redraw the row.
    if (!r.isEmpty())
        linhas_[linha] = le(r, 0);
    Q_EMIT dataChanged(index(linha, 0), index(linha, int(colunas_.size()) - 1));
}

void TModeloGradeImediata::grava(int linha, const TValoresColunas& valores) {
    // Without a key there is no row to address, and without values the "set" list would be empty,
    // so both cases return before any statement.
    if (linha < 0 || linha >= linhas_.size() || valores.isEmpty() || !chave(linha))
        return;
    QStringList sets;
    db::Params params{{QStringLiteral("pChave"), linhas_[linha].constLast()}};
    // Values are bound by position: two columns a and b give "a = :v0, b = :v1", with the row's
    // key in :pChave.
    for (int i = 0; i < valores.size(); ++i) {
        // column names are the grid's own, never typed text
        sets << db::identifier(valores[i].first) + QStringLiteral(" = :v") + QString::number(i);
        params << qMakePair(QStringLiteral("v") + QString::number(i), valores[i].second);
    }
    try {
        conexao_.exec(
            QStringLiteral("update %1 set %2 where %3 = :pChave")
                .arg(db::identifier(tabela_), sets.join(QStringLiteral(", ")), db::identifier(chave_)),
            params);
    } catch (const db::Error&) {
        // the grid shows again what the table holds
        ui::guarded([&] { releLinha(linha); });
        throw;
    }
    // Reading back also picks up changes made to the row by other stations or by the database
    // itself.
    releLinha(linha);
}

int TModeloGradeImediata::inclui(const TValoresColunas& valores) {
    QStringList nomes, marcas;
    db::Params params;
    for (int i = 0; i < valores.size(); ++i) {
        nomes << db::identifier(valores[i].first);
        marcas << QStringLiteral(":v") + QString::number(i);
        params << qMakePair(QStringLiteral("v") + QString::number(i), valores[i].second);
    }
    // An empty column list is not valid in an insert, hence the separate "default values" form.
    // "returning *" brings back the generated key and the defaults without a second query.
    const QString sql =
        nomes.isEmpty()
            ? QStringLiteral("insert into %1 default values returning *").arg(db::identifier(tabela_))
            : QStringLiteral("insert into %1 (%2) values (%3) returning *")
                  .arg(db::identifier(tabela_), nomes.join(QStringLiteral(", ")),
                       marcas.join(QStringLiteral(", ")));
    // The insert runs before beginInsertRows, so a refusal throws with the grid unchanged.
    const db::Result r = conexao_.exec(sql, params);
    const int linha = int(linhas_.size());
    beginInsertRows({}, linha, linha);
    linhas_ << le(r, 0);
    endInsertRows();
    return linha;
}

void TModeloGradeImediata::retira(int linha) {
    if (linha < 0 || linha >= linhas_.size())
        return;
    beginRemoveRows({}, linha, linha);
    linhas_.removeAt(linha);
    endRemoveRows();
}

int TModeloGradeImediata::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(linhas_.size());
}

int TModeloGradeImediata::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(colunas_.size());
}

// Besides bounds, it refuses indexes of another model, such as a proxy's, whose rows could mean
// something else here.
bool TModeloGradeImediata::valido(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < linhas_.size() &&
           index.column() < colunas_.size();
}

QVariant TModeloGradeImediata::data(const QModelIndex& index, int role) const {
    if (!valido(index))
        return {};
    const TColunaGrade& d = colunas_[index.column()];
    const QVariant& v = linhas_[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return MostraCelula(d, v);
    case Qt::EditRole:
        return EditaCelula(d, v);
    case Qt::FontRole:
        // Bold and black text apply to the whole grid once a `fundo` callback is set, even to rows
        // for which it gives no colour.
        if (passos_.fundo) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        return passos_.fundo ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::BackgroundRole:
        if (passos_.fundo)
            if (const auto c = passos_.fundo(index.row()))
                return *c;
        return {};
    case Qt::CheckStateRole:
        if (d.tipo == TTipoCelula::Marca)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return d.tipo == TTipoCelula::Valor || d.tipo == TTipoCelula::Inteiro
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TModeloGradeImediata::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= colunas_.size())
        return {};
    return QString::fromUtf8(colunas_[section].titulo);
}

Qt::ItemFlags TModeloGradeImediata::flags(const QModelIndex& index) const {
    if (!valido(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The callback can only take away: it is not asked for a column that is not `editavel`. Mark
    // columns become checkable rather than editable, so they change by the check box and open no
    // editor.
    if (colunas_[index.column()].editavel &&
        (!passos_.editavel || passos_.editavel(index.row(), index.column())))
        f |= colunas_[index.column()].tipo == TTipoCelula::Marca ? Qt::ItemIsUserCheckable
                                                                 : Qt::ItemIsEditable;
    return f;
}

bool TModeloGradeImediata::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The same flags that the view sees are tested again, so a direct call cannot write a cell
    // that is locked.
    const bool marca = role == Qt::CheckStateRole && (flags(index) & Qt::ItemIsUserCheckable);
    if (!marca && (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)))
        return false;
    // an editor committing as the window is taken apart writes nothing
    return ui::guardedOr(this, false, [&] {
        const int linha = index.row(), coluna = index.column();
        const std::optional<QVariant> v =
            marca ? std::optional<QVariant>(QVariant(value.toInt() == Qt::Checked))
                  : LeCelula(colunas_[coluna], value.toString());
        // Text that LeCelula cannot turn into a value of the column's type is refused and nothing
        // is written.
        if (!v)
            return false;
        // An unchanged cell counts as accepted but sends no update, so leaving an editor does not
        // write over another station's newer value.
        if (CelulasIguais(*v, linhas_[linha][coluna]))
            return true;
        // With the callback set, its list replaces the default entirely, so it must include the
        // edited column for the edit to be stored.
        const TValoresColunas valores = passos_.gravacao
                                            ? passos_.gravacao(linha, coluna, *v)
                                            : TValoresColunas{{QLatin1String(colunas_[coluna].campo), *v}};
        grava(linha, valores);
        return true;
    });
}

} // namespace tulvar::payables
