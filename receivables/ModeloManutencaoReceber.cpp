/*
 * Holds the installments in memory as lists of values and lets a grid edit one row at a time.
 * Loaded rows stay in linhas_; the first change copies its row into edicao_, and the view reads
 * through mostrada, which prefers that copy. Text committed in a cell goes from setData through
 * poe into the copy, and posta writes the changed columns and rereads the row. Changing another
 * row posts the pending one first, while cancela drops the copy.
 */
#include "receivables/ModeloManutencaoReceber.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/CelulasGrade.h"

#include <QColor>
#include <QFont>

namespace tulvar::receivables {

namespace {

using Tipo = TTipoCelula;

// The order must follow the enum Coluna, whose values index this table and each Linha alike; the
// assertion below checks the count, not the order. The first name of an entry is the database
// column, used both to read the row and to write it.
const TColunaGrade kColunas[] = {
    {"lancamento", "Lançamento", Tipo::Inteiro, false},
    {"codigo_cliente", "Código", Tipo::Inteiro, true, 9},
    {"nome_cliente", "Cliente", Tipo::Texto, false, 45},
    {"documento_vendas", "Documento", Tipo::Inteiro, true, 9},
    {"abc", "ABC", Tipo::Texto, true, 6, true},
    {"possui_nota", "Nota?", Tipo::SimNao, true},
    {"emissao", "Emissão", Tipo::Data, true},
    {"vencimento", "Vencimento", Tipo::Data, true},
    {"valor", "Valor", Tipo::Valor, true},
    {"recebido", "Recebido", Tipo::SimNao, false},
    {"data_recebimento", "Data Recebto", Tipo::Data, false},
    {"valor_recebido", "Valor Recebido", Tipo::Valor, false, 0, false, "R$ "},
    {"data_parc", "Últ. Recebto Parcial", Tipo::Data, true},
    {"valor_parc", "Últ. Recebto Parcial", Tipo::Valor, true},
    {"historico", "Histórico", Tipo::Texto, true, 60, true},
};
static_assert(std::size(kColunas) == TModeloManutencaoReceber::NumeroColunas);
// Index 15, one past the visible columns 0 to 14. columnCount leaves it out, so the view has no
// such column, and kColunas has no entry for it, which is why campo and le treat it apart. The
// visible Documento column shows documento_vendas instead.
constexpr int kDocumento = TModeloManutencaoReceber::NumeroColunas; // hidden: the sale's number

const QColor kRecebida(0xC0, 0xDC, 0xC0);
const QColor kAberta(0xFF, 0xC6, 0x8C);

} // namespace

QString TModeloManutencaoReceber::campo(int coluna) {
    return coluna == kDocumento ? QStringLiteral("documento") : QString::fromLatin1(kColunas[coluna].campo);
}

TModeloManutencaoReceber::TModeloManutencaoReceber(db::Connection& conexao, QObject* pai)
    : QAbstractTableModel(pai), conexao_(conexao) {}

TModeloManutencaoReceber::Linha TModeloManutencaoReceber::le(const db::Result& r, int i) const {
    Linha l;
    for (int c = 0; c <= kDocumento; ++c) {
        const QString nome = campo(c);
        const int k = r.column(nome);
        // A null, or a column the query did not bring, still takes its place in the list, as the
        // values are found by position. Past this test the field has a value, so the optionals
        // below can be dereferenced.
        if (k < 0 || r.isNull(i, k)) {
            l << QVariant();
            continue;
        }
        const Tipo t = c == kDocumento ? Tipo::Inteiro : kColunas[c].tipo;
        switch (t) {
        case Tipo::Inteiro:
            l << QVariant(*r.integer(i, k));
            break;
        case Tipo::Data:
            l << QVariant(*r.date(i, k));
            break;
        case Tipo::Valor:
            l << QVariant::fromValue(*r.decimal(i, k));
            break;
        default:
            l << QVariant(r.text(i, k));
        }
    }
    return l;
}

void TModeloManutencaoReceber::carrega(const QString& sql, const db::Params& params) {
    // The query runs before the reset begins: if it fails, the rows and the edit in course stay as
    // they were.
    const db::Result r = conexao_.exec(sql, params);
    beginResetModel();
    edicao_.reset();
    linhas_.clear();
    for (int i = 0; i < r.rows(); ++i)
        linhas_ << le(r, i);
    endResetModel();
}

int TModeloManutencaoReceber::linhaDoLancamento(qint64 lancamento) const {
    for (int i = 0; i < linhas_.size(); ++i)
        if (linhas_[i][Lancamento].toLongLong() == lancamento)
            return i;
    return -1;
}

// The reference points into edicao_ or linhas_, so it must not be kept across a post, a cancel, a
// reload or a change in the rows.
const TModeloManutencaoReceber::Linha& TModeloManutencaoReceber::mostrada(int linha) const {
    return edicao_ && edicao_->linha == linha ? edicao_->valores : linhas_[linha];
}

QVariant TModeloManutencaoReceber::valor(int linha, int coluna) const {
    // Lets callers pass -1 for "no row": the null value returned here becomes nullopt in
    // lancamento and documento and an empty name in nomeCliente.
    if (linha < 0 || linha >= linhas_.size())
        return {};
    return mostrada(linha).value(coluna);
}

std::optional<qint64> TModeloManutencaoReceber::lancamento(int linha) const {
    const QVariant v = valor(linha, Lancamento);
    return v.isNull() ? std::nullopt : std::optional(v.toLongLong());
}

std::optional<qint64> TModeloManutencaoReceber::documento(int linha) const {
    const QVariant v = valor(linha, kDocumento);
    return v.isNull() ? std::nullopt : std::optional(v.toLongLong());
}

QString TModeloManutencaoReceber::nomeCliente(int linha) const {
    return valor(linha, Cliente).toString();
}

void TModeloManutencaoReceber::avisaLinha(int linha) {
    // The whole row is announced because one change can reach other cells: the background of each
    // depends on Recebido.
    Q_EMIT dataChanged(index(linha, 0), index(linha, NumeroColunas - 1));
}

void TModeloManutencaoReceber::poe(int linha, int coluna, const QVariant& v) {
    // Only one row is edited at a time. If the database refuses this post, the exception leaves
    // here, the earlier row stays in editing and the new value is not taken.
    if (edicao_ && edicao_->linha != linha)
        posta();
    if (!edicao_)
        edicao_ = Edicao{linha, linhas_[linha], {}, false};
    edicao_->valores[coluna] = v;
    // Compared with the stored row, not with the previous typed value: a value changed from 100 to
    // 120 and back to 100 leaves the set, and posta does not write it.
    if (CelulasIguais(v, linhas_[linha][coluna]))
        edicao_->mudadas.remove(coluna);
    else
        edicao_->mudadas.insert(coluna);
    avisaLinha(linha);
}

void TModeloManutencaoReceber::releLinha(int linha) {
    const db::Result r = conexao_.exec(QStringLiteral("select * from receber where lancamento = :pLanc"),
                                       {{QStringLiteral("pLanc"), linhas_[linha][Lancamento]}});
    // When the row no longer exists in the table, the values last read stay on display.
    if (!r.isEmpty())
        linhas_[linha] = le(r, 0);
}

void TModeloManutencaoReceber::posta() {
    if (!edicao_)
        return;
    const int linha = edicao_->linha;
    if (!edicao_->mudadas.isEmpty()) {
        QStringList sets;
        db::Params params{{QStringLiteral("pLanc"), linhas_[linha][Lancamento]}};
        QList<int> mudadas(edicao_->mudadas.begin(), edicao_->mudadas.end());
        // A QSet has no fixed order; sorting gives the same statement for the same changes. With
        // columns 8 and 1 changed it sets "codigo_cliente = :v1, valor = :v8".
        std::sort(mudadas.begin(), mudadas.end());
        for (int c : mudadas) {
            // column names come from the grid's own table, never from what was typed
            sets << campo(c) + QStringLiteral(" = :v") + QString::number(c);
            params << qMakePair(QStringLiteral("v") + QString::number(c), edicao_->valores[c]);
        }
        conexao_.exec(QStringLiteral("update receber set ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" where lancamento = :pLanc"),
                      params);
    }
    // Reached only when the update succeeded or there was nothing to write, so a refused post
    // keeps the typed values. The edit must go before the row is announced, or mostrada would
    // still answer with them.
    edicao_.reset();
    releLinha(linha);
    avisaLinha(linha);
}

void TModeloManutencaoReceber::cancela() {
    if (!edicao_)
        return;
    // A copy, since the reset destroys the edit whose values and line are still needed below.
    const Edicao e = *edicao_;
    edicao_.reset();
    const Linha& v = e.valores;
    // The typed values decide, not the stored ones. A new row with no customer and a value that is
    // null or zero is deleted; with a customer typed, the row stays in the table as it was last
    // read.
    if (e.nova && v[Codigo].isNull() && (v[Valor].isNull() || v[Valor].value<Decimal>().sign() == 0)) {
        exclui(e.linha);
        return;
    }
    avisaLinha(e.linha);
}

int TModeloManutencaoReceber::inclui() {
    // Frees the single edit slot first; if this post is refused, no row is inserted.
    posta();
    // "returning *" brings back the key and whatever else the database filled in, which later
    // updates and deletes need to find the row.
    const db::Result r =
        conexao_.exec(QStringLiteral("insert into receber (recebido) values ('N') returning *"));
    const int linha = int(linhas_.size());
    beginInsertRows({}, linha, linha);
    linhas_ << le(r, 0);
    endInsertRows();
    edicao_ = Edicao{linha, linhas_[linha], {}, true};
    return linha;
}

void TModeloManutencaoReceber::exclui(int linha) {
    if (edicao_ && edicao_->linha == linha)
        edicao_.reset();
    // Deleted in the table before the grid: if the database refuses, the row stays on display.
    conexao_.exec(QStringLiteral("delete from receber where lancamento = :pLanc"),
                  {{QStringLiteral("pLanc"), linhas_[linha][Lancamento]}});
    if (edicao_ && edicao_->linha > linha)
        --edicao_->linha;
    beginRemoveRows({}, linha, linha);
    linhas_.removeAt(linha);
    endRemoveRows();
}

int TModeloManutencaoReceber::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(linhas_.size());
}

int TModeloManutencaoReceber::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NumeroColunas;
}

bool TModeloManutencaoReceber::valido(const QModelIndex& index) const {
    // An index kept from before a reload can point past the rows held now.
    return index.isValid() && index.model() == this && index.row() < linhas_.size() &&
           index.column() < NumeroColunas;
}

QVariant TModeloManutencaoReceber::data(const QModelIndex& index, int role) const {
    if (!valido(index))
        return {};
    const TColunaGrade& d = kColunas[index.column()];
    const Linha& l = mostrada(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return MostraCelula(d, l[index.column()]);
    case Qt::EditRole:
        return EditaCelula(d, l[index.column()]);
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        // Read from the row's Recebido and not from the cell asked for, so the whole line has one
        // colour. A null gives an empty text and counts as open.
        return l[Recebido].toString().trimmed() == u"S" ? kRecebida : kAberta;
    case Qt::TextAlignmentRole:
        return d.tipo == Tipo::Valor || d.tipo == Tipo::Inteiro ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TModeloManutencaoReceber::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= NumeroColunas)
        return {};
    return QString::fromUtf8(kColunas[section].titulo);
}

Qt::ItemFlags TModeloManutencaoReceber::flags(const QModelIndex& index) const {
    if (!valido(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (kColunas[index.column()].editavel)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloManutencaoReceber::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !valido(index) || !kColunas[index.column()].editavel)
        return false;
    // The window's callbacks are not asked once it is going (an editor committing as it is
    // taken apart with the window).
    return ui::guardedOr(this, false, [&] {
        const int linha = index.row(), coluna = index.column();
        const std::optional<QVariant> v = LeCelula(kColunas[coluna], value.toString());
        if (!v)
            return false;
        // Committing an editor without a change stops here: the row is not taken into editing and
        // the customer is not looked up again.
        if (CelulasIguais(*v, mostrada(linha)[coluna]))
            return true;
        if (coluna != Codigo) {
            poe(linha, coluna, *v);
            return true;
        }
        // Three cases: no code gives no name; a code with procuraCliente unset is accepted with an
        // empty name; otherwise the lookup decides, and nullopt means not registered.
        std::optional<QString> nome =
            v->isNull() ? std::optional<QString>() : std::optional<QString>(QString());
        if (!v->isNull() && procuraCliente)
            nome = procuraCliente(v->toLongLong());
        if (!v->isNull() && !nome) {
            poe(linha, Codigo, QVariant());
            poe(linha, Cliente, QVariant());
            Q_EMIT codigoNaoEncontrado(linha);
            // Still true, because the row did change: code and name were both cleared.
            return true;
        }
        // Code and name are put together so that the next post stores a matching pair; the name
        // column itself cannot be edited in the grid.
        poe(linha, Codigo, *v);
        poe(linha, Cliente, v->isNull() ? QVariant() : QVariant(*nome));
        return true;
    });
}

} // namespace tulvar::receivables
