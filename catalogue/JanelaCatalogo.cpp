/*
 * Gives small tool windows their keyboard handling, common layout pieces and lookup set-up. Once a
 * subclass has made its controls and called instalaTeclas, key presses on those controls pass
 * through eventFilter first, while keys that reach the window itself arrive at keyPressEvent. Both
 * routes lead Esc to the virtual teclaEsc, so a subclass changes its meaning in one place.
 */
#include "catalogue/JanelaCatalogo.h"

#include "platform/ui/Guard.h"

#include "platform/db/Connection.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "startup/uBancoDados.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

TJanelaCatalogo::~TJanelaCatalogo() {
    tulvar::ui::markClosing(this);
}

// Without a connection from the caller the window uses the program's shared one. The pointer is
// not owned, so the connection must outlive the window.
TJanelaCatalogo::TJanelaCatalogo(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao)
    : QWidget(parent), conexao_(conexao ? conexao : &BancoDados->Conexao) {
    setWindowTitle(caption);
    // Closing also deletes the object, so the window has to be created with new and pointers to it
    // are not valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

// A QToolButton is not a QPushButton, so Enter on a "..." lookup button moves on as well.
bool TJanelaCatalogo::enterAvanca(QWidget* w) const {
    return !qobject_cast<QPushButton*>(w);
}

// The search goes through nested children but finds only those that exist now, so this belongs
// after the last control is made.
void TJanelaCatalogo::instalaTeclas() {
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TJanelaCatalogo::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (e->key() == Qt::Key_Escape) {
            teclaEsc();
            return;
        }
        QWidget::keyPressEvent(e);
    });
}

bool TJanelaCatalogo::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            auto* w = qobject_cast<QWidget*>(o);
            if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
                // Returning true ends the event here. Otherwise a control that ignores Esc would
                // pass it up to the window, and keyPressEvent would run teclaEsc a second time.
                teclaEsc();
                return true;
            }
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && w && enterAvanca(w)) {
                focusNextChild();
                return true;
            }
        }
        return QWidget::eventFilter(o, e);
    });
}

QHBoxLayout* TJanelaCatalogo::botoesConfirmaCancela(QPushButton*& confirmar, QPushButton*& cancelar) {
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    tulvar::ui::connectGuarded(cancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(confirmar);
    h->addWidget(cancelar);
    return h;
}

QLineEdit* TJanelaCatalogo::campoNumerico(const QString& nome, int tamanho) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    // The pattern also accepts an empty field, so a reader of the text must expect no digits at
    // all.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QHBoxLayout* TJanelaCatalogo::comBotao(QWidget* campo, QToolButton*& botao) {
    botao = new QToolButton(this);
    botao->setText(QStringLiteral("..."));
    auto* h = new QHBoxLayout;
    h->addWidget(campo);
    h->addWidget(botao);
    return h;
}

void TJanelaCatalogo::preparaPesquisa(TPesquisaDados& p, const QString& tabela, const QString& coluna) {
    p.setConnection(conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = coluna;
    p.TipoPesquisa = pdSimples;
}
