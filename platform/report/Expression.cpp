/*
 * Builds the pieces a report is described with and turns them into printed text. The factory
 * functions make an Expr, which is a list of terms, or an Element with its rectangle; no data is
 * read at that point. Expr::evaluate later walks the terms in order, asks the Context for
 * parameters, fields, totals and page data, and joins the answers into one string. Format decides
 * how the numbers and dates among them read.
 */
#include "platform/core/Format.h"
#include "platform/report/Report.h"

namespace tulvar::report {

// Reads a pattern of the form positive;negative. In "R$ #,##0.00;(#,##0.00)" the prefix is "R$ ",
// the comma before the point turns thousands on, two zeros give two decimals, and the negative
// section supplies "(" and ")". Grouping and decimals come from the positive section alone.
Format Format::number(const QString& pattern) {
    Format f;
    f.kind = Kind::Number;
    const qsizetype secao = pattern.indexOf(u';');
    const QString positivo = secao < 0 ? pattern : pattern.left(secao);
    // Index of the first digit place or comma, or the whole length when there is none.
    auto inicio = [](const QString& p) {
        for (qsizetype i = 0; i < p.size(); ++i)
            if (p[i] == u'#' || p[i] == u'0' || p[i] == u',')
                return i;
        return p.size();
    };
    const qsizetype first = inicio(positivo);
    f.prefix = positivo.left(first);
    const QString body = positivo.mid(first);
    const qsizetype point = body.indexOf(u'.');
    const QString whole = point < 0 ? body : body.left(point);
    f.thousands = whole.contains(u',');
    if (point >= 0) {
        // Only the digit places count: "0.00#,##" (a pattern some labels carry) still means two.
        const QString frac = body.mid(point + 1);
        int n = 0;
        for (QChar c : frac) {
            if (c == u'0')
                ++n;
            else
                break;
        }
        f.decimals = n;
    }
    if (secao >= 0) {
        const QString negativo = pattern.mid(secao + 1);
        f.negativePrefix = negativo.left(inicio(negativo));
        // Walks back to just after the last digit place: in "(0.00)" that leaves ")" as the
        // suffix.
        qsizetype fim = negativo.size();
        while (fim > 0 && !(negativo[fim - 1] == u'#' || negativo[fim - 1] == u'0'))
            --fim;
        f.negativeSuffix = negativo.mid(fim);
    }
    return f;
}

QString Format::apply(const std::optional<Decimal>& value) const {
    // A missing value prints nothing unless emptyAsZero is set; the second call has a value, so it
    // goes no deeper.
    if (!value) {
        if (!emptyAsZero)
            return QString();
        return apply(Decimal());
    }
    // Decimals, thousands and the negative section play no part in this form.
    if (shortest)
        return prefix + value->normalized().toString().replace(u'.', u',');
    // FormatFloat rounds halves away from zero; on the exact value that is HalfUp.
    auto digitos = [this](const Decimal& v) {
        return thousands ? formatDecimal(v, decimals, Rounding::HalfUp)
                         : formatDecimalPlain(v, decimals, Rounding::HalfUp);
    };
    // The digits are made from the positive amount, because the negative section's prefix and
    // suffix stand for the sign. With two decimals, -0.005 rounds to 0,01 and uses that section,
    // while -0.004 rounds to 0,00 and does not.
    if (negativePrefix && value->isNegative()) {
        const QString d = digitos(-*value);
        // A negative amount that rounds to zero prints as zero, in the positive section.
        if (d.count(u'0') + d.count(u',') + d.count(u'.') != d.size())
            return *negativePrefix + d + negativeSuffix;
        return prefix + d;
    }
    return prefix + digitos(*value);
}

QString longDateText(const QDate& d) {
    static const char16_t* const days[] = {u"segunda-feira", u"terça-feira", u"quarta-feira", u"quinta-feira",
                                           u"sexta-feira",   u"sábado",      u"domingo"};
    static const char16_t* const months[] = {u"janeiro",  u"fevereiro", u"março",    u"abril",
                                             u"maio",     u"junho",     u"julho",    u"agosto",
                                             u"setembro", u"outubro",   u"novembro", u"dezembro"};
    // An invalid date has day and month 0, which would index before the start of the tables.
    if (!d.isValid())
        return QString();
    return QString::fromUtf16(days[d.dayOfWeek() - 1]) + u", " + QString::number(d.day()) + u" de " +
           QString::fromUtf16(months[d.month() - 1]) + u" de " + QString::number(d.year());
}

QString Format::applyDate(const QDate& value) const {
    if (!value.isValid())
        return QString();
    return kind == Kind::LongDate ? longDateText(value) : formatDate(value);
}

// An empty literal adds no term, so the Expr evaluates to an empty string.
Expr::Expr(const QString& literal) {
    if (!literal.isEmpty())
        terms_.push_back(term(Term::Kind::Literal, literal));
}
Expr::Expr(const char* literalUtf8) : Expr(QString::fromUtf8(literalUtf8)) {}
Expr::Expr(const char16_t* literal) : Expr(QString::fromUtf16(literal)) {}

Expr& Expr::operator+=(const Expr& o) {
    terms_.insert(terms_.end(), o.terms_.begin(), o.terms_.end());
    return *this;
}

// Tells Report::run whether it needs a counting pass. What a Calc function reads cannot be seen
// here, so it is taken to use the total.
bool Expr::usesTotalPages() const {
    for (const Term& t : terms_)
        if ((t.kind == Term::Kind::Var && t.var == Variable::TotalPages) || t.kind == Term::Kind::Calc)
            return true;
    return false;
}

QString Expr::evaluate(const Context& c) const {
    QString out;
    for (const Term& t : terms_) {
        switch (t.kind) {
        case Term::Kind::Literal:
            out += t.text;
            break;
        case Term::Kind::Param:
            out += c.param(t.text);
            break;
        case Term::Kind::Field:
            switch (t.format.kind) {
            case Format::Kind::Text:
                out += c.text(t.view, t.text);
                break;
            case Format::Kind::Number:
                out += t.format.apply(c.decimal(t.view, t.text));
                break;
            case Format::Kind::ShortDate:
            case Format::Kind::LongDate:
                // A null date becomes an invalid QDate, which applyDate prints as nothing.
                out += t.format.applyDate(c.date(t.view, t.text).value_or(QDate()));
                break;
            case Format::Kind::ShortTime:
            case Format::Kind::LongTime: {
                const QString raw = c.text(t.view, t.text);
                // Cuts the text without parsing it: 14:30:15.250 gives 14:30 or 14:30:15.
                out += t.format.kind == Format::Kind::ShortTime ? raw.left(5) : raw.left(8);
                break;
            }
            }
            break;
        case Term::Kind::Var:
            out += c.variable(t.var);
            break;
        case Term::Kind::Sum: {
            Format f = t.format;
            // A sum is a number whatever the format given, so other kinds fall back to two
            // decimals.
            if (f.kind != Format::Kind::Number)
                f = Format::number(QStringLiteral("0.00"));
            out += f.apply(c.sum(t.view, t.text, t.scope));
            break;
        }
        case Term::Kind::Count:
            out += QString::number(c.count(t.view, t.scope));
            break;
        case Term::Kind::Calc:
            out += t.calc(c);
            break;
        }
    }
    return out;
}

Expr lit(const QString& text) {
    return Expr(text);
}
Expr param(const QString& name) {
    return Expr::of(Expr::term(Expr::Term::Kind::Param, name));
}
Expr field(const QString& column, const Format& format) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Field, column);
    t.format = format;
    return Expr::of(std::move(t));
}
Expr field(const QString& view, const QString& column, const Format& format) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Field, column, view);
    t.format = format;
    return Expr::of(std::move(t));
}
Expr var(Variable v) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Var);
    t.var = v;
    return Expr::of(std::move(t));
}
Expr sum(const QString& column, const Format& format, Scope scope) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Sum, column);
    t.format = format;
    t.scope = scope;
    return Expr::of(std::move(t));
}
Expr sumOf(const QString& view, const QString& column, const Format& format, Scope scope) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Sum, column, view);
    t.format = format;
    t.scope = scope;
    return Expr::of(std::move(t));
}
Expr count(Scope scope) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Count);
    t.scope = scope;
    return Expr::of(std::move(t));
}
// fn can run more than once for one printed band: in the counting pass, and again after a page
// break. It should therefore depend on the Context alone and have no side effects.
Expr calc(std::function<QString(const Context&)> fn) {
    Expr::Term t = Expr::term(Expr::Term::Kind::Calc);
    t.calc = std::move(fn);
    return Expr::of(std::move(t));
}
Expr pageOfTotal() {
    return var(Variable::CurrentPage) + lit(QStringLiteral("/")) + var(Variable::TotalPages);
}

FontSpec arial(double size, bool bold) {
    FontSpec f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}
FontSpec courier(double size, bool bold) {
    FontSpec f;
    f.family = QStringLiteral("Courier New");
    f.pointSize = size;
    f.bold = bold;
    return f;
}

namespace {
Element element(Element::Kind kind, const QRectF& rect, const Expr& e = {}) {
    Element el;
    el.kind = kind;
    el.rect = rect;
    el.expr = e;
    return el;
}
} // namespace

Element text(const Expr& e, double x, double y, double w, double h) {
    return element(Element::Kind::Text, QRectF(x, y, w, h), e);
}
Element line(double x1, double y1, double x2, double y2, double penMm) {
    // The points become the corners of a QRectF, so a line going up or to the left has a negative
    // height or width. Normalizing the rectangle would flip the slant of some lines.
    return element(Element::Kind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2))).pen(penMm);
}
Element hline(double x, double y, double w, double penMm) {
    return line(x, y, x + w, y, penMm);
}
Element vline(double x, double y, double h, double penMm) {
    return line(x, y, x, y + h, penMm);
}
Element box(double x, double y, double w, double h, double penMm) {
    return element(Element::Kind::Box, QRectF(x, y, w, h)).pen(penMm);
}
Element shadedBox(double x, double y, double w, double h, const QColor& fill) {
    return box(x, y, w, h, 0).fill(fill);
}
Element image(const Expr& path, double x, double y, double w, double h) {
    return element(Element::Kind::Image, QRectF(x, y, w, h), path);
}
Element barcode(Symbology s, const Expr& data, double x, double y, double w, double h) {
    Element el = element(Element::Kind::Barcode, QRectF(x, y, w, h), data);
    el.symbology = s;
    return el;
}

} // namespace tulvar::report
