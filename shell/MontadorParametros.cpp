/*
 * Creates the controls of a settings screen and ties each to one column of the row `l`. Every
 * builder follows the same path: make the widget, name it, limit what it accepts, then hand it to
 * `v`, which does the binding. The controls come back without a parent, so the caller must put
 * them in a layout or give them one. The free functions add the caption, the footer buttons and
 * the key handling that such screens share.
 */
#include "shell/MontadorParametros.h"

#include "shell/funcoes_entrada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QString U(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

QCheckBox* TMontadorParametros::check(const char* coluna, const char* caption, const QString& marcado,
                                      const QString& desmarcado, const char* nome) {
    auto* c = new QCheckBox(U(caption));
    c->setObjectName(U(nome ? nome : coluna));
    v.Check(c, &l, U(coluna), marcado, desmarcado);
    return c;
}

QGroupBox* TMontadorParametros::radio(const char* coluna, const char* caption,
                                      const QList<QPair<const char*, const char*>>& itens, int colunas,
                                      const char* proposto, const char* nome) {
    auto* g = new QGroupBox(U(caption));
    g->setObjectName(U(nome ? nome : coluna));
    auto* grade = new QGridLayout(g);
    QList<QPair<QRadioButton*, QString>> botoes;
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(U(itens[i].first), g);
        // A button's name joins the group's name and the stored value: group `modo` with value `S`
        // gives `modo_S`, so values must differ within a group for the names to be unique.
        b->setObjectName(g->objectName() + u'_' + U(itens[i].second));
        // Items fill the grid row by row: with `colunas` 3, item 4 lands in row 1, column 1.
        // `colunas` must be at least 1, since it divides.
        grade->addWidget(b, i / colunas, i % colunas);
        botoes.append({b, U(itens[i].second)});
    }
    v.Radio(g, &l, U(coluna), botoes, U(proposto));
    return g;
}

QComboBox* TMontadorParametros::lista(const char* coluna, const QStringList& itens, bool editavel,
                                      bool prefixo2) {
    auto* c = new QComboBox;
    c->setObjectName(U(coluna));
    c->setEditable(editavel);
    c->addItems(itens);
    if (editavel) {
        // The box is the validator's parent, so both are deleted together.
        c->setValidator(new QIntValidator(0, 999, c));
        c->setMaximumWidth(64);
    } else {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    v.Lista(c, &l, U(coluna), prefixo2);
    return c;
}

QLineEdit* TMontadorParametros::texto(const char* coluna, int maximo, bool digitos) {
    auto* e = new QLineEdit;
    e->setObjectName(U(coluna));
    // Zero or less keeps QLineEdit's own limit; `senha` has no such case and applies `maximo` as
    // given.
    if (maximo > 0)
        e->setMaxLength(maximo);
    if (digitos)
        InstalaSomenteNumeros(e);
    v.Texto(e, &l, U(coluna));
    return e;
}

QLineEdit* TMontadorParametros::senha(const char* coluna, int maximo) {
    auto* e = new QLineEdit;
    e->setObjectName(U(coluna));
    e->setMaxLength(maximo);
    v.Senha(e, &l, U(coluna));
    return e;
}

QLineEdit* TMontadorParametros::numero(const char* coluna, const QString& prefixo, bool nuncaVazio) {
    auto* e = new QLineEdit;
    e->setObjectName(U(coluna));
    e->setMaximumWidth(120);
    v.Numero(e, &l, U(coluna), prefixo, nuncaVazio);
    return e;
}

QSpinBox* TMontadorParametros::spin(const char* coluna, int maximo) {
    auto* s = new QSpinBox;
    s->setObjectName(U(coluna));
    // The range comes before the binding because a spin box clamps what it is given: under its
    // default maximum of 99, a 150 would be cut to 99.
    s->setRange(0, maximo);
    s->setMinimumWidth(70);
    v.Spin(s, &l, U(coluna));
    return s;
}

QPlainTextEdit* TMontadorParametros::memo(const char* coluna, int maximo) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(U(coluna));
    // Tab moves on to the next control instead of being typed into the text.
    m->setTabChangesFocus(true);
    m->setMaximumHeight(70);
    // QPlainTextEdit has no length limit of its own to set, so `maximo` goes to the binding.
    v.Memo(m, &l, U(coluna), maximo);
    return m;
}

QWidget* Rotulado(const char* rotulo, QWidget* controle) {
    auto* w = new QWidget;
    auto* h = new QVBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(new QLabel(U(rotulo)));
    // The layout makes `controle` a child of `w`, so the caller only has `w` left to place.
    h->addWidget(controle);
    return w;
}

void BotoesConfirmarCancelar(QWidget* tela, QHBoxLayout* rodape, QPushButton*& confirmar,
                             QPushButton*& cancelar) {
    confirmar = new QPushButton(U("&Confirmar"), tela);
    confirmar->setObjectName(QStringLiteral("Confirmar"));
    cancelar = new QPushButton(U("C&ancelar"), tela);
    cancelar->setObjectName(QStringLiteral("Cancelar"));
    rodape->addWidget(confirmar);
    rodape->addWidget(cancelar);
}

bool TeclasTelaParametros(QWidget* tela, QEvent* e, const std::function<void()>& confirmar) {
    // Enter is tried first; what it does not take is then checked for Esc.
    if (EnterProximoControle(tela, e))
        return true;
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        confirmar();
        // Taking the key stops it here, so a dialog does not also close itself on Esc as if
        // cancelled.
        return true;
    }
    return false;
}
