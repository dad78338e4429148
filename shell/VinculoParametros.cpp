/*
 * Keeps the controls of a settings screen and the columns of its rows in step, in both directions.
 * Each binding call has Novo create a record and connects the control's signal to Escreve, which
 * converts what the control holds, puts it in the row, redraws the other controls on that column
 * and emits Alterado. MostraVinculo is the way back, from row to control, and must not set off
 * another write. The connected lambdas hold references to the records, which stay at one address
 * until the destructor. The screen binds its controls first and then calls Carrega.
 */
#include "shell/VinculoParametros.h"

#include "platform/ui/Guard.h"

#include "platform/core/Format.h"
#include "platform/core/Segredo.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

using tulvar::Decimal;
using tulvar::Rounding;

namespace {
// The kind picks the branch in Escreve and MostraVinculo, and each branch casts the widget without
// checking it. A new kind therefore needs a case in both, and a binding call that takes the
// matching widget type.
enum Tipo { kCheck, kRadio, kLista, kTexto, kSenha, kNumero, kSpin, kMemo };

// Delete empties a fixed-list box, as the settings screens let it clear a choice.
class FiltroApagaLista : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            // The index change sets off Escreve, which reads -1 as an empty choice and stores
            // null.
            static_cast<QComboBox*>(o)->setCurrentIndex(-1);
            return true;
        }
        return false;
    }
};

// A null result has two meanings, told apart by ok: blank text gives null with ok true, while text
// that is no whole number, or one too large for 64 bits, gives null with ok false. So " 12 " gives
// 12, and "12a" fails.
std::optional<qint64> Inteiro(const QString& t, bool* ok) {
    const QString s = t.trimmed();
    *ok = true;
    if (s.isEmpty())
        return std::nullopt;
    const qint64 n = s.toLongLong(ok);
    return *ok ? std::optional<qint64>(n) : std::nullopt;
}
} // namespace

// One control, or one radio group, tied to one column. The kind decides which of the later fields
// count; the others keep their defaults. The widget and the row are only pointed to, so both must
// outlive the use of the binding.
struct TVinculosParametros::Vinculo {
    QWidget* w = nullptr;
    TLinhaParametros* linha = nullptr;
    QString coluna;
    int tipo = kTexto;
    QString marcado, desmarcado;
    QList<QPair<QRadioButton*, QString>> botoes;
    QString proposto;
    bool prefixo2 = false;
    QString prefixo;
    bool nuncaVazio = false;
    int maximo = 0;
};

TVinculosParametros::TVinculosParametros(QObject* parent) : QObject(parent) {}

TVinculosParametros::~TVinculosParametros() {
    // Only the records are deleted; the controls and the rows are not owned here.
    qDeleteAll(vinculos_);
}

int TVinculosParametros::quantidade() const {
    return int(vinculos_.size());
}

TVinculosParametros::Vinculo& TVinculosParametros::Novo(QWidget* w, TLinhaParametros* linha,
                                                        const QString& coluna, int tipo) {
    auto* v = new Vinculo;
    v->w = w;
    v->linha = linha;
    // Lower case here lets Escreve and Mostra compare column names with a plain ==.
    v->coluna = coluna.toLower();
    v->tipo = tipo;
    // The list holds pointers, so when it grows the records do not move and the references given
    // to the lambdas stay valid.
    vinculos_.append(v);
    return *v;
}

bool TVinculosParametros::Coluna(const QWidget* controle, TLinhaParametros** linha, QString* coluna) const {
    for (const Vinculo* v : vinculos_) {
        // A radio button answers for its group, as the group's own widget does. If a control is
        // bound twice, the first binding made wins. On false the output arguments are left as they
        // were.
        bool e = v->w == controle;
        for (const auto& b : v->botoes)
            e = e || b.first == controle;
        if (e) {
            if (linha)
                *linha = v->linha;
            if (coluna)
                *coluna = v->coluna;
            return true;
        }
    }
    return false;
}

void TVinculosParametros::Check(QCheckBox* c, TLinhaParametros* linha, const QString& coluna,
                                const QString& marcado, const QString& desmarcado) {
    Vinculo& v = Novo(c, linha, coluna, kCheck);
    v.marcado = marcado;
    v.desmarcado = desmarcado;
    tulvar::ui::connectGuarded(c, &QCheckBox::toggled, this, [this, &v] { Escreve(v); });
}

void TVinculosParametros::Radio(QWidget* grupo, TLinhaParametros* linha, const QString& coluna,
                                const QList<QPair<QRadioButton*, QString>>& botoes, const QString& proposto) {
    Vinculo& v = Novo(grupo, linha, coluna, kRadio);
    v.botoes = botoes;
    v.proposto = proposto;
    for (const auto& b : botoes)
        tulvar::ui::connectGuarded(b.first, &QRadioButton::toggled, this, [this, &v](bool marcado) {
            // Choosing another button toggles two of them, the one left and the one entered. Only
            // the one now checked writes, so a change is written once.
            if (marcado)
                Escreve(v);
        });
}

void TVinculosParametros::Lista(QComboBox* c, TLinhaParametros* linha, const QString& coluna, bool prefixo2) {
    Vinculo& v = Novo(c, linha, coluna, kLista);
    v.prefixo2 = prefixo2;
    if (c->isEditable()) {
        tulvar::ui::connectGuarded(c, &QComboBox::currentTextChanged, this, [this, &v] { Escreve(v); });
    } else {
        // The filter is a child of the box and goes away with it. An editable box does not get it,
        // since there Delete must edit the text.
        c->installEventFilter(new FiltroApagaLista(c));
        tulvar::ui::connectGuarded(c, &QComboBox::currentIndexChanged, this, [this, &v] { Escreve(v); });
    }
}

void TVinculosParametros::Texto(QLineEdit* e, TLinhaParametros* linha, const QString& coluna) {
    Vinculo& v = Novo(e, linha, coluna, kTexto);
    // This signal comes on Enter or when the box loses focus, not at each key. Until then the row
    // still holds the old value.
    tulvar::ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, &v] { Escreve(v); });
}

void TVinculosParametros::Senha(QLineEdit* e, TLinhaParametros* linha, const QString& coluna) {
    Vinculo& v = Novo(e, linha, coluna, kSenha);
    e->setEchoMode(QLineEdit::Password);
    tulvar::ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, &v] { Escreve(v); });
}

void TVinculosParametros::Numero(QLineEdit* e, TLinhaParametros* linha, const QString& coluna,
                                 const QString& prefixo, bool nuncaVazio) {
    Vinculo& v = Novo(e, linha, coluna, kNumero);
    v.prefixo = prefixo;
    v.nuncaVazio = nuncaVazio;
    e->setAlignment(Qt::AlignRight);
    tulvar::ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, &v] { Escreve(v); });
}

void TVinculosParametros::Spin(QSpinBox* s, TLinhaParametros* linha, const QString& coluna) {
    Vinculo& v = Novo(s, linha, coluna, kSpin);
    // The step below the range shows blank: the column is empty.
    s->setMinimum(s->minimum() - 1);
    // A range of 1 to 30 has just become 0 to 30, and 0 now means null. Qt shows this text only at
    // the minimum and ignores an empty one, hence the single blank. Each call lowers the minimum
    // again, so a box is bound once.
    s->setSpecialValueText(QStringLiteral(" "));
    tulvar::ui::connectGuarded(s, &QSpinBox::valueChanged, this, [this, &v] { Escreve(v); });
}

void TVinculosParametros::Memo(QPlainTextEdit* m, TLinhaParametros* linha, const QString& coluna,
                               int maximo) {
    Vinculo& v = Novo(m, linha, coluna, kMemo);
    v.maximo = maximo;
    tulvar::ui::connectGuarded(m, &QPlainTextEdit::textChanged, this, [this, &v] { Escreve(v); });
}

void TVinculosParametros::DefinePrefixo(QLineEdit* e, const QString& prefixo) {
    for (Vinculo* v : vinculos_)
        if (v->w == e) {
            // The redraw takes the amount from the row, so a figure typed but not yet written is
            // replaced.
            v->prefixo = prefixo;
            MostraVinculo(*v);
        }
}

// Takes the control's value to the row. A missing column, or input that does not convert, leaves
// the row as it was and emits nothing.
void TVinculosParametros::Escreve(Vinculo& v) {
    TLinhaParametros& l = *v.linha;
    if (!l.temColuna(v.coluna))
        return;
    // Kept for the comparison after the switch, which decides whether anything really changed.
    const std::optional<QString> antes = l.valor(v.coluna);
    switch (v.tipo) {
    case kCheck: {
        const bool m = static_cast<QCheckBox*>(v.w)->isChecked();
        if (v.marcado.isEmpty())
            l.DefineFlag(v.coluna, m);
        else
            l.Define(v.coluna, m ? v.marcado : v.desmarcado);
        break;
    }
    case kRadio:
        for (const auto& b : v.botoes)
            if (b.first->isChecked())
                l.Define(v.coluna, b.second);
        break;
    case kLista: {
        auto* c = static_cast<QComboBox*>(v.w);
        // A fixed list with nothing chosen counts as empty text, which becomes null on either type
        // of column.
        const QString t = c->currentIndex() < 0 && !c->isEditable() ? QString() : c->currentText();
        if (l.tipo(v.coluna) == TTipoColuna::Inteiro) {
            bool ok = false;
            const auto n = Inteiro(t, &ok);
            if (!ok)
                return; // the box's validator lets only whole numbers through; a part typed waits
            l.DefineInteiro(v.coluna, n);
        } else if (t.isEmpty()) {
            l.Define(v.coluna, std::nullopt);
        } else {
            // With prefixo2, an item "01 - Loja" is stored as "01".
            l.Define(v.coluna, v.prefixo2 ? t.left(2) : t);
        }
        break;
    }
    case kTexto: {
        auto* e = static_cast<QLineEdit*>(v.w);
        if (l.tipo(v.coluna) == TTipoColuna::Inteiro) {
            bool ok = false;
            const auto n = Inteiro(e->text(), &ok);
            if (!ok) {
                // The typed text is copied first because MostraVinculo puts the stored value back
                // in the box, and the message must quote what was typed.
                const QString t = e->text();
                MostraVinculo(v);
                Erro(QStringLiteral("'%1' não é um valor inteiro válido").arg(t));
                return;
            }
            l.DefineInteiro(v.coluna, n);
        } else {
            // A masked box left blank shows only its literals: that is an empty column.
            bool vazio = true;
            // Without a mask a single character, even a blank, makes the box filled. With one, a
            // letter or digit is needed: an untouched date box reads as "//" and stores null.
            for (const QChar c : e->text())
                vazio = vazio && (e->inputMask().isEmpty() ? false : !c.isLetterOrNumber());
            l.Define(v.coluna, vazio ? std::nullopt : std::optional<QString>(e->text()));
        }
        break;
    }
    case kSenha: {
        const QString t = static_cast<QLineEdit*>(v.w)->text();
        const auto atual = tulvar::RevelaSegredo(l.texto(v.coluna));
        // The same password is not protected and stored again, so just leaving the box does not
        // change the row.
        if (atual && *atual == t)
            return;
        if (!atual && t.isEmpty())
            return; // a value that does not open here is kept until a new one is typed
        l.Define(v.coluna, t.isEmpty() ? std::nullopt : std::optional<QString>(tulvar::ProtegeSegredo(t)));
        break;
    }
    case kNumero: {
        auto* e = static_cast<QLineEdit*>(v.w);
        QString t = e->text().trimmed();
        // The prefix is compared without its trailing blank, so "R$ 5,00" and "R$5,00" both leave
        // "5,00" to parse. Text without the prefix is accepted too.
        const QString p = v.prefixo.trimmed();
        if (!p.isEmpty() && t.startsWith(p))
            t = t.mid(p.size()).trimmed();
        std::optional<Decimal> d;
        if (!t.isEmpty()) {
            d = tulvar::parseScreenDecimal(t);
            if (!d) {
                MostraVinculo(v);
                Erro(QStringLiteral("'%1' não é um valor numérico válido").arg(e->text()));
                return;
            }
            // The row gets what the box can show: 12,345 is stored as 12,35.
            d = d->rounded(2, Rounding::HalfUp);
        } else if (v.nuncaVazio) {
            d = Decimal(0, 2);
        }
        const auto atual = l.decimal(v.coluna);
        if (!(atual == d))
            l.DefineDecimal(v.coluna, d);
        // Redrawn even when the amount is the same, so that the prefix and the two decimals come
        // back after the user typed over them.
        MostraVinculo(v);
        break;
    }
    case kSpin: {
        auto* s = static_cast<QSpinBox*>(v.w);
        l.DefineInteiro(v.coluna,
                        s->value() == s->minimum() ? std::nullopt : std::optional<qint64>(s->value()));
        break;
    }
    case kMemo: {
        auto* m = static_cast<QPlainTextEdit*>(v.w);
        QString t = m->toPlainText();
        // With a limit of 200, pasting 250 characters keeps the first 200. The blocker stops
        // setPlainText from entering Escreve again, and the cursor is sent to the end because
        // setPlainText leaves it at the start.
        if (v.maximo > 0 && t.size() > v.maximo) {
            t.truncate(v.maximo);
            const QSignalBlocker b(m);
            m->setPlainText(t);
            m->moveCursor(QTextCursor::End);
        }
        l.Define(v.coluna, t.isEmpty() ? std::nullopt : std::optional<QString>(t));
        break;
    }
    }
    // Input that ends in the value already stored stops here, without redrawing or Alterado.
    if (l.valor(v.coluna) == antes)
        return;
    // The control being edited is skipped, since a redraw could move its cursor under the user's
    // hands. The others are redrawn before the signal, so whoever receives it finds them all in
    // agreement.
    for (Vinculo* o : vinculos_)
        if (o != &v && o->linha == v.linha && o->coluna == v.coluna)
            MostraVinculo(*o);
    Q_EMIT Alterado(v.w);
}

// Takes the row's value to the control without writing back. Controls that write on every change
// have their signals blocked; the text boxes need no blocker, because setText does not emit
// editingFinished.
void TVinculosParametros::MostraVinculo(Vinculo& v) {
    const TLinhaParametros& l = *v.linha;
    // This can only disable: a control the screen had already disabled stays so even when the
    // column exists.
    v.w->setEnabled(v.w->isEnabled() && l.temColuna(v.coluna));
    const std::optional<QString> val = l.valor(v.coluna);
    // Trimmed for comparing, so a stored "S " still matches "S"; val keeps the value exactly as it
    // is in the row.
    const QString t = val.value_or(QString()).trimmed();
    switch (v.tipo) {
    case kCheck: {
        auto* c = static_cast<QCheckBox*>(v.w);
        const QSignalBlocker b(c);
        c->setChecked(v.marcado.isEmpty() ? l.flag(v.coluna).value_or(false) : t == v.marcado);
        break;
    }
    case kRadio:
        for (const auto& bt : v.botoes) {
            const QSignalBlocker b(bt.first);
            // Qt will not clear the checked button of an exclusive group. With exclusivity off for
            // a moment, a value that matches no button leaves them all cleared.
            bt.first->setAutoExclusive(false);
            bt.first->setChecked(bt.second == t);
            bt.first->setAutoExclusive(true);
        }
        break;
    case kLista: {
        auto* c = static_cast<QComboBox*>(v.w);
        const QSignalBlocker b(c);
        if (c->isEditable()) {
            c->setCurrentText(t);
            break;
        }
        int i = -1;
        if (!t.isEmpty()) {
            // The first match wins. With prefixo2 a stored "01" finds "01 - Loja"; otherwise the
            // whole untrimmed text must be equal.
            for (int k = 0; k < c->count() && i < 0; ++k)
                if (v.prefixo2 ? c->itemText(k).startsWith(t) : c->itemText(k) == val.value_or(QString()))
                    i = k;
            if (i < 0) {
                // Adding to an empty box makes Qt select the new item, which without the blocker
                // above would be taken for a user's choice. The item stays in the list afterwards.
                c->addItem(val.value_or(QString()));
                i = c->count() - 1;
            }
        }
        c->setCurrentIndex(i);
        break;
    }
    case kTexto: {
        auto* e = static_cast<QLineEdit*>(v.w);
        e->setText(val.value_or(QString()));
        // Long text shows from its beginning instead of its end.
        e->setCursorPosition(0);
        break;
    }
    case kSenha:
        // A value that cannot be opened shows as blank; Escreve then takes a blank box as no
        // change.
        static_cast<QLineEdit*>(v.w)->setText(
            tulvar::RevelaSegredo(val.value_or(QString())).value_or(QString()));
        break;
    case kNumero: {
        auto* e = static_cast<QLineEdit*>(v.w);
        const auto d = l.decimal(v.coluna);
        if (d)
            e->setText(v.prefixo + tulvar::formatDecimal(*d, 2, Rounding::HalfEven));
        else if (v.nuncaVazio || !v.prefixo.isEmpty())
            e->setText(v.prefixo + QStringLiteral("0,00"));
        else
            e->clear();
        break;
    }
    case kSpin: {
        auto* s = static_cast<QSpinBox*>(v.w);
        const QSignalBlocker b(s);
        const auto n = l.inteiro(v.coluna);
        // A number outside the range is shown as the nearest limit, while the row keeps its own
        // value because the signal is blocked.
        s->setValue(n ? int(*n) : s->minimum());
        break;
    }
    case kMemo: {
        auto* m = static_cast<QPlainTextEdit*>(v.w);
        const QSignalBlocker b(m);
        m->setPlainText(val.value_or(QString()));
        break;
    }
    }
}

void TVinculosParametros::Mostra(TLinhaParametros* linha, const QString& coluna) {
    for (Vinculo* v : vinculos_)
        if (v->linha == linha && v->coluna == coluna.toLower())
            MostraVinculo(*v);
}

// Prepares the rows in a first pass and draws in a second, so that controls sharing a column all
// show the value proposed for it. These writes go straight to the row and do not emit Alterado.
void TVinculosParametros::Carrega() {
    for (Vinculo* v : vinculos_) {
        TLinhaParametros& l = *v->linha;
        if (!l.temColuna(v->coluna))
            continue;
        // A column holding only blanks counts as empty and gets the proposed value.
        if (v->tipo == kRadio && !v->proposto.isEmpty() && l.texto(v->coluna).trimmed().isEmpty())
            l.Define(v->coluna, v->proposto);
        // A password an older installation kept in clear goes back protected when the row is posted.
        if (v->tipo == kSenha && !l.texto(v->coluna).isEmpty() &&
            !tulvar::EhSegredoProtegido(l.texto(v->coluna)))
            l.Define(v->coluna, tulvar::ProtegeSegredo(l.texto(v->coluna)));
    }
    for (Vinculo* v : vinculos_)
        MostraVinculo(*v);
}
