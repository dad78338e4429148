/*
 * Builds the editors of a cheque form from a list of column descriptions, fills them from a query
 * result or a customer, and writes them back with one UPDATE. The description list and the map of
 * editors by column name are the shared state: the constructor fills both, and loading and saving
 * walk the list and look the editors up. Descriptions need upper-case column names, since Campo
 * searches in upper case, while results and SQL use lower case.
 */
#include "pos/CamposCheque.h"

#include "platform/core/Format.h"
#include "shell/funcoes_entrada.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace tulvar::pos {

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
} // namespace

// Qt parent pai owns the editors and labels. A maximum length of zero sets no limit, and a null
// filtro installs no filter. Amounts are disabled like read-only fields.
TCamposCheque::TCamposCheque(const QList<TCampoCheque>& campos, QWidget* pai, QGridLayout* grade,
                             int porLinha, QObject* filtro)
    : campos_(campos) {
    int i = 0;
    for (const TCampoCheque& k : campos_) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(k.coluna));
        if (k.mascara)
            e->setInputMask(QLatin1String(k.mascara));
        if (k.tamanho > 0)
            e->setMaxLength(k.tamanho);
        if (k.tipo == TipoCampoCheque::Inteiro)
            InstalaSomenteNumeros(e);
        if (k.tipo == TipoCampoCheque::Texto && !k.mascara)
            InstalaMaiusculas(e);
        if (k.tipo == TipoCampoCheque::Valor || k.somenteLeitura)
            e->setEnabled(false);
        editores_.insert(QLatin1String(k.coluna), e);
        auto* rotulo = new QLabel(QString::fromUtf8(k.rotulo), pai);
        rotulo->setBuddy(e);
        // Each field takes two grid columns, label then editor. With porLinha 3, the field at
        // index 4 lands on row 1, columns 2 and 3. porLinha must be above zero, as it divides.
        const int linha = i / porLinha, coluna = (i % porLinha) * 2;
        grade->addWidget(rotulo, linha, coluna);
        grade->addWidget(e, linha, coluna + 1);
        if (filtro)
            e->installEventFilter(filtro);
        ++i;
    }
}

// Gives null for a column that is not on the form; Data and Poe rely on this to pass over it.
QLineEdit* TCamposCheque::Campo(const QString& coluna) const {
    return editores_.value(coluna.toUpper());
}

// An empty masked editor still returns its separators, such as "//" for a date, so masked text
// without a digit counts as empty.
QString TCamposCheque::Texto(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (!e->inputMask().isEmpty() && !t.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return {};
    return t;
}

// The date is invalid when the column is absent, the field is empty or the text does not fit
// dd/MM/yyyy.
QDate TCamposCheque::Data(const QString& coluna) const {
    const QLineEdit* e = Campo(coluna);
    return e ? QDate::fromString(Texto(e), kFormatoData) : QDate();
}

// Copies one row into the editors; a column the result lacks leaves its editor as it was.
// soRegistro also leaves dates and amounts alone. A null date empties the editor, and a null
// amount shows as zero.
void TCamposCheque::Carrega(const db::Result& r, int linha, bool soRegistro) {
    for (const TCampoCheque& k : campos_) {
        const QString coluna = QLatin1String(k.coluna);
        if (soRegistro && (k.tipo == TipoCampoCheque::Data || k.tipo == TipoCampoCheque::Valor))
            continue;
        const int col = r.column(coluna.toLower());
        if (col < 0)
            continue;
        QLineEdit* e = editores_.value(coluna);
        if (k.tipo == TipoCampoCheque::Data)
            e->setText(r.date(linha, col).value_or(QDate()).toString(kFormatoData));
        else if (k.tipo == TipoCampoCheque::Valor)
            e->setText(formatDecimal(r.decimal(linha, col).value_or(Decimal(0, 2)), 2, Rounding::HalfEven));
        else
            e->setText(r.text(linha, col));
    }
}

std::optional<TClienteCheque> LeClienteCheque(db::Connection& c, qint64 cliente) {
    const auto r = c.exec(
        QStringLiteral("SELECT NOME, CPF, CNPJ, CELULAR, TELEFONE, PESSOA FROM CLIENTES WHERE CODIGO =:wCOD"),
        {{QStringLiteral("wCOD"), cliente}});
    if (r.rows() == 0)
        return std::nullopt;
    // Filled by position, so the SELECT's column order must match the field order of
    // TClienteCheque.
    return TClienteCheque{r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3), r.text(0, 4), r.text(0, 5)};
}

bool TCamposCheque::CarregaCheque(const db::Result& todos, qint64 pk) {
    int atual = -1;
    for (int i = 0; i < todos.rows(); ++i)
        if (todos.integer(i, QStringLiteral("pk")) == pk)
            atual = i;
    // Leaves before any editor is touched, so an unknown pk keeps the form as it was.
    if (atual < 0)
        return false;
    Carrega(todos, atual, false);
    // A cheque without a holder takes its remaining fields from the first row but keeps its own
    // date and amount. The holder is read back from the editor, so the cheque's own row must be
    // loaded first and the list must include TITULAR.
    if (Texto(Campo(QStringLiteral("TITULAR"))).isEmpty() && atual > 0)
        Carrega(todos, 0, true);
    return true;
}

namespace {
void Poe(const TCamposCheque& campos, const char* coluna, const QString& valor) {
    if (QLineEdit* e = campos.Campo(QLatin1String(coluna)))
        e->setText(valor.trimmed().toUpper());
}
} // namespace

void TCamposCheque::CopiaTitular(const TClienteCheque& k) {
    Poe(*this, "TITULAR", k.nome);
    Poe(*this, "TELEFONE_TITULAR", k.telefone);
    Poe(*this, "CELULAR_TITULAR", k.celular);
    Poe(*this, "CPF_CNPJ_TITULAR", k.documento());
}

void TCamposCheque::CopiaEntregou(const TClienteCheque& k) {
    Poe(*this, "NOME_CLIENTE", k.nome);
    Poe(*this, "TELEFONE_CLIENTE", k.telefone);
    Poe(*this, "CELULAR_CLIENTE", k.celular);
    Poe(*this, "CPF_CNPJ_CLIENTE", k.documento());
}

// Saves every field except amounts, which keep their stored value; read-only fields are written
// too. A table name cannot be bound as a parameter, so tabela goes into the SQL as it stands and
// must be a valid name.
void TCamposCheque::Grava(db::Connection& c, const QString& tabela, qint64 pk) const {
    QString sets;
    db::Params p;
    int n = 0;
    for (const TCampoCheque& k : campos_) {
        if (k.tipo == TipoCampoCheque::Valor)
            continue;
        const QString coluna = QString(QLatin1String(k.coluna)).toLower();
        const QString nome = QStringLiteral("p") + QString::number(n++);
        const QString texto = Texto(editores_.value(QLatin1String(k.coluna)));
        QVariant valor;
        if (k.tipo == TipoCampoCheque::Data) {
            const QDate d = QDate::fromString(texto, kFormatoData);
            // Text that does not parse as a date is stored as null, and so is an integer field
            // that is empty or out of range.
            valor = d.isValid() ? QVariant(d) : QVariant();
        } else if (k.tipo == TipoCampoCheque::Inteiro) {
            bool ok = false;
            const qint64 x = texto.toLongLong(&ok);
            valor = ok ? QVariant(x) : QVariant();
        } else {
            valor = texto;
        }
        // Each piece ends in a comma, which the fixed dados assignment after the loop closes.
        // Placeholders are numbered p0, p1 and so on over the written fields only, so skipped
        // amounts leave no gap.
        sets += db::identifier(coluna) + QStringLiteral(" = :") + nome + QStringLiteral(", ");
        p.append({nome, valor});
    }
    sets += QStringLiteral("dados = 'S'");
    p.append({QStringLiteral("pPk"), pk});
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets +
               QStringLiteral(" WHERE pk = :pPk"),
           p);
}

} // namespace tulvar::pos
