/*
 * Asks for one note number or a range of them and prints each selected note as its own raw printer
 * job. Leaving a number field checks that the note exists. Confirming gets the selected numbers
 * from impressao_, reads the notes one by one and passes each to imprime, which builds the bytes
 * and sends them. The printer chosen for the first note is kept in impressora_ and shared by the
 * later ones for the life of the dialog.
 */
#include "fiscal/uFrmImpressaoNotasFiscais.h"

#include "fiscal/NotaPapel.h"
#include "platform/core/Clock.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/TextJobDialog.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QLineEdit* Numero(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(10);
    // Digits only in both: a letter never reaches the number check.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), e));
    return e;
}

} // namespace

TFrmImpressaoNotasFiscais::TFrmImpressaoNotasFiscais(db::Connection& c, int loja, QWidget* parent)
    : QDialog(parent), impressao_(c, loja) {
    setObjectName(S("FrmImpressaoNotasFiscais"));
    setWindowTitle(S("Impressão De Notas Fiscais"));
    auto* g = new QGridLayout(this);
    numero_nota1 = Numero(this, "numero_nota1");
    numero_nota2 = Numero(this, "numero_nota2");
    pesquisa1 = new QToolButton(this);
    pesquisa2 = new QToolButton(this);
    for (QToolButton* b : {pesquisa1, pesquisa2}) {
        b->setText(S("..."));
        b->setFocusPolicy(Qt::NoFocus);
    }
    g->addWidget(new QLabel(S("Nº Nota"), this), 0, 0);
    g->addWidget(numero_nota1, 0, 1);
    g->addWidget(pesquisa1, 0, 2);
    g->addWidget(new QLabel(S("Nº Nota"), this), 1, 0);
    g->addWidget(numero_nota2, 1, 1);
    g->addWidget(pesquisa2, 1, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    confirmar = new QPushButton(S("&Confirma"), this);
    confirmar->setObjectName(S("confirmar"));
    cancelar = new QPushButton(S("C&ancela"), this);
    cancelar->setObjectName(S("cancelar"));
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    g->addLayout(botoes, 2, 0, 1, 3);
    // The caption shown whole.
    setMinimumWidth(340);
    for (QLineEdit* e : {numero_nota1, numero_nota2}) {
        e->installEventFilter(this);
        ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] { numero_nota1Exit(e); });
    }
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    numero_nota1->setFocus();
}

// Runs while the fields and buttons still exist, because QWidget's own destructor deletes the
// children afterwards.
TFrmImpressaoNotasFiscais::~TFrmImpressaoNotasFiscais() {
    ui::markClosing(this);
}

bool TFrmImpressaoNotasFiscais::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&]() -> bool {
        if (EnterProximoControle(this, e))
            return true;
        return QDialog::eventFilter(o, e);
    });
}

// Leaves an empty field or a known note alone. The number is copied to t first, so the warning can
// still show it after the field is cleared.
void TFrmImpressaoNotasFiscais::numero_nota1Exit(QLineEdit* campo) {
    const QString t = campo->text().trimmed();
    if (t.isEmpty() || impressao_.Existe(t.toLongLong()))
        return;
    campo->clear();
    Alerta(S("Nota Nº ") + t + S(" Não Encontrada !"));
    campo->setFocus();
}

void TFrmImpressaoNotasFiscais::confirmarClick() {
    const QString de = numero_nota1->text().trimmed();
    if (de.isEmpty()) {
        Alerta(S("Número Da Nota Não Informado !"));
        numero_nota1->setFocus();
        return;
    }
    const QString ate = numero_nota2->text().trimmed();
    // An empty second field is passed as nullopt and not as zero, so Selecao can tell "no upper
    // number" from a typed one.
    const QList<qint64> notas = impressao_.Selecao(
        de.toLongLong(), ate.isEmpty() ? std::nullopt : std::optional<qint64>(ate.toLongLong()));
    for (qint64 n : notas) {
        const std::optional<TNotaPapel> nota = impressao_.Le(n);
        // A note that cannot be read gives its warning and the loop goes on: in 10 to 12, a
        // failure at 11 still prints 12.
        if (!nota) {
            Alerta(S("Nota Sem Produtos !"));
            continue;
        }
        imprime(*nota);
    }
    numero_nota1->setFocus();
}

void TFrmImpressaoNotasFiscais::imprime(const TNotaPapel& nota) {
    // Giving up the dialog leaves impressora_ empty, so the next note of the range asks again.
    // Giving up at note 10 of 10 to 12 opens the dialog once more for 11.
    if (!impressora_) {
        impressora_ = print::chooseTextPrinter(windowTitle(), {}, this);
        if (!impressora_)
            return; // given up: nothing printed for this note
    }
    // The bytes are built before the job is opened, so a failure while building them leaves no
    // open document.
    const QByteArray bytes = BytesNotaPapel(nota, Clock::today(), Clock::time());
    print::RawPrinter p(*impressora_);
    p.openDoc(S("Nota Fiscal ") + StrZero(nota.numero, 6));
    p.sendBytes(bytes);
    p.closeDoc();
}

void AbreImpressaoNotasFiscais(db::Connection& c, QWidget* editor, qint64 numero, int loja) {
    TFrmImpressaoNotasFiscais f(c, loja, editor);
    // Setting the text by code does not emit editingFinished, so the number is checked only once
    // the user leaves the field.
    f.numero_nota1->setText(QString::number(numero));
    f.exec();
}
