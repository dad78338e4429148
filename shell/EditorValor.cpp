#include "shell/EditorValor.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QFocusEvent>
#include <QKeyEvent>

using tulvar::Decimal;
using tulvar::Rounding;

namespace {

using Estado = TLeituraValor::Estado;

// Past this many significant digits no limit of the program's columns is met.
constexpr int kMaisAlgarismos = 18;

QString Formato(const QString& texto) {
    return QStringLiteral("Valor inválido: \"%1\". Digite somente algarismos, com \".\" entre os milhares e "
                          "\",\" antes dos centavos (1.234,56).")
        .arg(texto);
}

TLeituraValor Recusado(QString motivo) {
    TLeituraValor r;
    r.estado = Estado::Invalido;
    r.motivo = std::move(motivo);
    return r;
}

bool Algarismo(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

TLeituraValor LeValor(const QString& texto, const TLimitesValor& limites) {
    TLeituraValor r;
    r.valor = Decimal(0, limites.casas);
    if (texto.isEmpty())
        return r;
    QString corpo = texto;
    const bool negativo = corpo.startsWith(u'-');
    if (negativo) {
        if (!limites.comSinal)
            return Recusado(
                QStringLiteral("Valor inválido: \"%1\". Este campo não aceita valor negativo.").arg(texto));
        corpo.remove(0, 1);
    }
    for (QChar c : corpo)
        if (!Algarismo(c) && c != u'.' && c != u',')
            return Recusado(Formato(texto));
    const qsizetype virgula = corpo.indexOf(u',');
    if (virgula >= 0 && corpo.indexOf(u',', virgula + 1) >= 0)
        return Recusado(Formato(texto));
    const QString inteiro = virgula < 0 ? corpo : corpo.left(virgula);
    const QString centavos = virgula < 0 ? QString() : corpo.mid(virgula + 1);
    if (centavos.contains(u'.'))
        return Recusado(Formato(texto));
    if (centavos.size() > limites.casas)
        return Recusado(QStringLiteral("Valor inválido: \"%1\". Use no máximo %2 casas decimais.")
                            .arg(texto)
                            .arg(limites.casas));
    bool incompleto = false;
    if (inteiro.contains(u'.')) {
        const QStringList grupos = inteiro.split(u'.');
        for (qsizetype i = 0; i < grupos.size(); ++i) {
            const qsizetype n = grupos[i].size();
            const bool ultimo = i == grupos.size() - 1;
            if (i == 0 ? (n < 1 || n > 3) : n > 3)
                return Recusado(Formato(texto));
            if (i > 0 && n < 3) {
                // The last group of thousands is still being typed, unless the centavos began.
                if (!ultimo || virgula >= 0)
                    return Recusado(Formato(texto));
                incompleto = true;
            }
        }
    }
    if (inteiro.isEmpty() && centavos.isEmpty())
        incompleto = true; // "-" or "," alone, on the way to "-5" or ",50"
    if (incompleto) {
        r.estado = Estado::Incompleto;
        return r;
    }
    QString algarismos = inteiro;
    algarismos.remove(u'.');
    while (algarismos.size() > 1 && algarismos.startsWith(u'0'))
        algarismos.remove(0, 1);
    const QString maximo =
        QStringLiteral("Valor inválido: \"%1\". O maior valor deste campo é %2.")
            .arg(texto, tulvar::formatDecimal(limites.maximo, limites.casas, Rounding::HalfEven));
    if (algarismos.size() > kMaisAlgarismos)
        return Recusado(maximo);
    const std::optional<Decimal> v =
        Decimal::parse((negativo ? QStringLiteral("-") : QString()) +
                       (algarismos.isEmpty() ? QStringLiteral("0") : algarismos) +
                       (centavos.isEmpty() ? QString() : u'.' + centavos));
    if (!v)
        return Recusado(Formato(texto));
    if (v->abs() > limites.maximo)
        return Recusado(maximo);
    r.estado = Estado::Valido;
    r.valor = v->rounded(limites.casas, Rounding::HalfEven); // only adds zeros: at most `casas` were typed
    return r;
}

TEditorValor::TEditorValor(const char* nome, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QLatin1String(nome));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The focus rule of the program's numeric fields knows it by this mark.
    setProperty("tulvarNumerico", true);
    setText(tulvar::formatDecimal(valor_, limites_.casas, Rounding::HalfEven));
    tulvar::ui::connectGuarded(this, &QLineEdit::textEdited, this, &TEditorValor::Editado);
}

void TEditorValor::Editado(const QString& texto) {
    const TLeituraValor l = LeValor(texto, limites_);
    // A text that is no amount (yet) changes nothing until the entry is settled.
    if (l.estado != Estado::Valido && l.estado != Estado::Vazio)
        return;
    valor_ = l.valor;
    Q_EMIT Digitado(l.valor);
}

void TEditorValor::DefineLimites(const TLimitesValor& limites) {
    limites_ = limites;
    valor_ = valor_.rounded(limites_.casas, Rounding::HalfEven);
    entrada_ = valor_;
    if (limites_.vazio)
        clear();
    else
        setText(tulvar::formatDecimal(valor_, limites_.casas, Rounding::HalfEven));
}

bool TEditorValor::Vazio() const {
    return limites_.vazio && LeValor(text(), limites_).estado == Estado::Vazio;
}

Decimal TEditorValor::Valor() const {
    const TLeituraValor l = LeValor(text(), limites_);
    return l.estado == Estado::Valido || l.estado == Estado::Vazio ? l.valor : valor_;
}

void TEditorValor::Mostra(const Decimal& valor) {
    valor_ = valor;
    if (!hasFocus())
        entrada_ = valor;
    if (hasFocus()) {
        const TLeituraValor l = LeValor(text(), limites_);
        if ((l.estado == Estado::Valido || l.estado == Estado::Vazio) && l.valor == valor)
            return;
    }
    setText(tulvar::formatDecimal(valor, limites_.casas, Rounding::HalfEven));
}

std::optional<QString> TEditorValor::Reverte() {
    const TLeituraValor l = LeValor(text(), limites_);
    if (l.estado == Estado::Valido || l.estado == Estado::Vazio)
        return std::nullopt;
    const QString motivo = l.estado == Estado::Invalido ? l.motivo : Formato(text());
    valor_ = entrada_;
    setText(tulvar::formatDecimal(valor_, limites_.casas, Rounding::HalfEven));
    return motivo;
}

bool TEditorValor::Conclui() {
    const std::optional<QString> recusa = Reverte();
    if (!recusa)
        return true;
    Q_EMIT Digitado(valor_);
    Alerta(*recusa);
    return false;
}

void TEditorValor::keyPressEvent(QKeyEvent* e) {
    // Return settles the entry before the box says its editing finished.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        tulvar::ui::guarded([this] { Conclui(); });
    QLineEdit::keyPressEvent(e);
}

void TEditorValor::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Coming back from a box or another window is the same entry.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        entrada_ = valor_;
    // What is typed replaces the amount shown, as in every amount editor of the program.
    selectAll();
}

void TEditorValor::focusOutEvent(QFocusEvent* e) {
    // A box or another window taking the focus for a while is not leaving the editor.
    const bool saiu = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
    // Settled before the box says its editing finished, so that whoever reads it then reads the
    // value it shows.
    const std::optional<QString> recusa = saiu ? Reverte() : std::nullopt;
    QLineEdit::focusOutEvent(e);
    tulvar::ui::guarded([this, saiu, &recusa] {
        if (recusa) {
            Q_EMIT Digitado(valor_);
            Alerta(*recusa);
        } else if (const TLeituraValor l = LeValor(text(), limites_);
                   l.estado == Estado::Valido || (l.estado == Estado::Vazio && !limites_.vazio)) {
            setText(tulvar::formatDecimal(Valor(), limites_.casas, Rounding::HalfEven));
        }
        if (saiu)
            Q_EMIT Saiu();
    });
}
