/*
 * Moves values between a row of the product register and the widgets that edit it. mostra puts a
 * column's value into its widget, and valor reads the widget back as the value to store. Both
 * switch on tipo, which fixes the widget class the static_cast relies on and the text stored for
 * each state. The two switches therefore have to stay mirror images: a kind changed in one needs
 * the same change in the other, or a row saved untouched would alter its data.
 */
#pragma once

// The product register's record controls and the columns they edit: shared by the window's units
// (the record page's building and the window's reading and showing of the row).

#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

// One record control and the column it edits.
struct TFrmCadastroProdutos::Ligacao {
    enum class Tipo {
        Texto,
        Numero,
        Data,
        Booleano,
        SimNao,
        Kit,
        ListaSimNao,
        Lista,
        Radio,
        Memo,
        Spin,
        Somente
    };
    QString coluna;
    QWidget* w = nullptr;
    Tipo tipo = Tipo::Texto;
    // Each button is paired with the text stored when it is chosen. The Radio branches work on
    // this list alone and do not touch w.
    QList<QPair<QRadioButton*, QString>> radios;
    int casas = 2;
    // Decimals only as the value needs them, from `casas` up to the column's three: a value shown
    // must come back unchanged when the row is saved without touching it.
    bool variavel = false;

    void mostra(const QVariant& v) const {
        const QString t = v.isValid() ? v.toString() : QString();
        switch (tipo) {
        case Tipo::Texto:
        case Tipo::Somente:
            static_cast<QLineEdit*>(w)->setText(t);
            static_cast<QLineEdit*>(w)->setCursorPosition(0);
            break;
        case Tipo::Numero: {
            // A null or unreadable number clears the editor, and valor then gives null back for
            // the empty text.
            const auto d = tulvar::Decimal::parse(t);
            static_cast<QLineEdit*>(w)->setText(d ? formata(*d) : QString());
            break;
        }
        case Tipo::Data: {
            // Only the first ten characters count, so "2024-03-15T10:00:00" is read as 2024-03-15.
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            static_cast<QLineEdit*>(w)->setText(d.isValid() ? tulvar::formatDate(d) : QString());
            break;
        }
        case Tipo::Booleano:
            static_cast<QCheckBox*>(w)->setChecked(t == QLatin1String("t") || t == QLatin1String("true"));
            break;
        case Tipo::SimNao:
            static_cast<QCheckBox*>(w)->setChecked(t.trimmed() == QLatin1String("S"));
            break;
        case Tipo::Kit:
            static_cast<QCheckBox*>(w)->setChecked(t.trimmed() == QLatin1String("K"));
            break;
        case Tipo::ListaSimNao: {
            auto* cb = static_cast<QComboBox*>(w);
            // An empty value selects nothing, and findData also gives -1 for a code the list does
            // not hold. Fill the list before calling this.
            cb->setCurrentIndex(t.trimmed().isEmpty() ? -1 : cb->findData(t.trimmed()));
            break;
        }
        case Tipo::Lista: {
            auto* cb = static_cast<QComboBox*>(w);
            cb->setCurrentIndex(t.isEmpty() ? -1 : cb->findData(t.trimmed()));
            break;
        }
        case Tipo::Radio:
            for (const auto& r : radios) {
                // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity
                // is lifted while each button is set. Otherwise a null value would leave the
                // previous row's choice on screen.
                r.first->setAutoExclusive(false);
                r.first->setChecked(!t.isEmpty() && r.second == t.trimmed());
                r.first->setAutoExclusive(true);
            }
            break;
        case Tipo::Memo:
            static_cast<QPlainTextEdit*>(w)->setPlainText(t);
            break;
        case Tipo::Spin:
            // Null text converts to 0, and the spin box then limits the number to its own range.
            // This kind has no null state: valor always returns a number for it.
            static_cast<QSpinBox*>(w)->setValue(t.toInt());
            break;
        }
    }

    // With variavel and casas = 2, a normalized scale of 1 still shows two decimals, a scale of 3
    // shows three, and a scale of 4 is cut to three, rounding half to even. If casas exceeds 3, it
    // becomes the upper limit too.
    QString formata(const tulvar::Decimal& d) const {
        if (variavel) {
            const tulvar::Decimal r = d.normalized();
            return tulvar::formatDecimal(r, qBound(casas, r.scale(), qMax(casas, 3)),
                                         tulvar::Rounding::HalfEven);
        }
        return tulvar::formatDecimal(d, casas, tulvar::Rounding::HalfEven);
    }

    // The control's value for the row; nothing (an invalid QVariant) is the database null.
    QVariant valor() const {
        switch (tipo) {
        case Tipo::Texto:
        case Tipo::Somente: {
            const QString t = static_cast<QLineEdit*>(w)->text();
            // Trimming only decides whether the text is empty. Otherwise it is returned as typed,
            // outer spaces included.
            return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
        }
        case Tipo::Numero: {
            const auto d = tulvar::parseScreenDecimal(static_cast<QLineEdit*>(w)->text());
            return d ? QVariant::fromValue(*d) : QVariant();
        }
        case Tipo::Data: {
            const auto d = tulvar::parseScreenDate(static_cast<QLineEdit*>(w)->text());
            return d ? QVariant(*d) : QVariant();
        }
        case Tipo::Booleano:
            return static_cast<QCheckBox*>(w)->isChecked();
        case Tipo::SimNao:
            // An unchecked box is stored as "N", not null, so a null column shown here reads back
            // as "N".
            return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
        case Tipo::Kit:
            return static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("K") : QStringLiteral("P");
        case Tipo::ListaSimNao:
        case Tipo::Lista: {
            auto* cb = static_cast<QComboBox*>(w);
            return cb->currentIndex() >= 0 ? cb->currentData() : QVariant();
        }
        case Tipo::Radio:
            for (const auto& r : radios)
                if (r.first->isChecked())
                    return r.second;
            return QVariant();
        case Tipo::Memo: {
            const QString t = static_cast<QPlainTextEdit*>(w)->toPlainText();
            // Unlike the single-line texts, a memo holding only spaces or line breaks is kept as
            // it is.
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        case Tipo::Spin:
            return static_cast<QSpinBox*>(w)->value();
        }
        return QVariant();
    }
};
