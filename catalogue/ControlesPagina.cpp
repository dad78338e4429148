/*
 * Builds small form controls and moves values between them, query results and grid models. The
 * builders return widgets without a parent, so the caller takes them over, usually by placing them
 * in a layout. Absence has one form per kind: index -1 for a list, an empty string for text, an
 * empty optional for numbers. Lists come in two sorts that must not be mixed: those filled by
 * PreencheLista keep the key in the item's data, while CodigoEscolhido and EscolheCodigo rely on
 * item and model row having the same position.
 */
#include "catalogue/ControlesPagina.h"

#include "platform/core/Format.h"
#include "shell/funcoes_entrada.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace tulvar;

QLineEdit* CriaTexto(const char* nome, int tamanho) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
}

QLineEdit* CriaLote(const char* nome) {
    QLineEdit* e = CriaTexto(nome, 20);
    InstalaMaiusculas(e);
    return e;
}

QLineEdit* CriaData(const char* nome) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    // In a Qt mask `0` allows a digit without requiring it, so a part-filled date is accepted. An
    // untouched box still returns its slashes from text(), so isEmpty() doesn't tell that no date
    // was typed.
    e->setInputMask(QStringLiteral("00/00/0000; "));
    return e;
}

QLineEdit* CriaQuantia(const char* nome) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(e);
    return e;
}

QComboBox* CriaLista(const char* nome) {
    auto* cb = new QComboBox;
    cb->setObjectName(QString::fromLatin1(nome));
    cb->setEditable(false);
    return cb;
}

QLabel* Rotulo(const QString& texto, QWidget* buddy) {
    auto* l = new QLabel(texto);
    l->setBuddy(buddy);
    return l;
}

// Each logical row takes two grid rows, caption above control: `linha` 3 uses grid rows 6 and 7.
// Other widgets put straight into the same grid must count in those doubled rows.
void PoeControle(QGridLayout* g, int linha, int coluna, const QString& legenda, QWidget* w, int span) {
    g->addWidget(Rotulo(legenda, w), linha * 2, coluna, 1, span);
    g->addWidget(w, linha * 2 + 1, coluna, 1, span);
}

// Half-even rounding sends a tie to the even digit: 2.345 shows 2,34 and 2.355 shows 2,36. The
// cursor goes to the start so that a long amount shows its first digits.
void MostraQuantia(QLineEdit* e, const std::optional<Decimal>& d) {
    e->setText(d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString());
    e->setCursorPosition(0);
}

std::optional<Decimal> LeQuantia(const QLineEdit* e) {
    return parseScreenDecimal(e->text());
}

// The old key is read before clear() loses it. Signals are blocked throughout, so anything that
// depends on the choice must be refreshed by the caller. Adding the first item makes Qt select it,
// so the last line is needed even when nothing was chosen; a key no longer found gives -1.
void PreencheLista(QComboBox* l, const db::Result& r, const QString& mostra, const QString& guarda) {
    const QString atual = l->currentIndex() >= 0 ? l->currentData().toString() : QString();
    QSignalBlocker b(l);
    l->clear();
    for (int i = 0; i < r.rows(); ++i)
        l->addItem(r.text(i, mostra), r.text(i, guarda).trimmed());
    l->setCurrentIndex(atual.isEmpty() ? -1 : l->findData(atual));
}

// The match is exact and PreencheLista trims its keys, so a value padded with blanks would get an
// item of its own. An added item stays in the list until the next refill.
void EscolheValor(QComboBox* cb, const QString& valor) {
    if (valor.isEmpty()) {
        cb->setCurrentIndex(-1);
        return;
    }
    int i = cb->findData(valor);
    if (i < 0) {
        cb->addItem(valor, valor);
        i = cb->count() - 1;
    }
    cb->setCurrentIndex(i);
}

QString ValorEscolhido(const QComboBox* cb) {
    return cb->currentIndex() >= 0 ? cb->currentData().toString() : QString();
}

QString CampoTexto(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    if (linha < 0 || linha >= m->rowCount() || f < 0 || m->isNull(linha, f))
        return QString();
    return m->text(linha, f);
}

// Only the row and the field are checked here; unlike in CampoTexto, a null is left to the model's
// decimal().
std::optional<Decimal> CampoQuantia(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    if (linha < 0 || linha >= m->rowCount() || f < 0)
        return std::nullopt;
    return m->decimal(linha, f);
}

std::optional<qint64> CampoInteiro(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    if (linha < 0 || linha >= m->rowCount() || f < 0)
        return std::nullopt;
    return m->integer(linha, f);
}

TEditorLinhas::Textos TextosEstoqueProduto() {
    return {QStringLiteral("Nenhum Registro Selecionado Para Alteração !"),
            QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"),
            QStringLiteral("Deseja Realmente Excluir Este Registro ?"),
            QStringLiteral("Não É Possível Excluir Este Registro !")};
}

// The item's index is used as the model's row, so list and model must hold the same rows in the
// same order. The bound check covers a model that has become shorter than the list.
std::optional<qint64> CodigoEscolhido(const QComboBox* lista, const ui::ResultModel* modelo) {
    const int i = lista->currentIndex();
    const int f = modelo->fieldIndex(QStringLiteral("codigo"));
    if (i < 0 || f < 0 || i >= modelo->rowCount())
        return std::nullopt;
    return modelo->integer(i, f);
}

// Takes the first row with the code and stops there. An empty `codigo` or a model without that
// field skips the loop, and -1 leaves nothing chosen.
void EscolheCodigo(QComboBox* lista, const ui::ResultModel* modelo, std::optional<qint64> codigo) {
    const int f = modelo->fieldIndex(QStringLiteral("codigo"));
    int achado = -1;
    for (int i = 0; codigo && f >= 0 && i < modelo->rowCount() && achado < 0; ++i)
        if (modelo->integer(i, f) == codigo)
            achado = i;
    lista->setCurrentIndex(achado);
}
