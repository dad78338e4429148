/*
 * Proposes a credit limit from what a customer paid and how late. A single query sums the received
 * installments over a year and over its latest half, and the calculation then grades each period
 * by its largest delay. The half-year decides the proposed limit, with the year as fallback when
 * the half-year is empty, while the yearly figures also feed the information line. Calculating
 * changes nothing in the database; storing the result is a separate call that takes the finished
 * analysis.
 */
#include "parties/LimiteCliente.h"

#include "platform/core/Format.h"

using namespace tulvar;

namespace {

const QString kPrefixoSituacao = QStringLiteral("Situação : ");
const QString kPrefixoInformacao = QStringLiteral("Informação : ");

struct Recebimentos {
    bool vazio = true;
    Decimal total;
    int maiorAtraso = 0; // starts at 0: early payments never lower it
};

// The installments received over the last year and the last half-year, in one pass.
struct Recebidos {
    Recebimentos ano, semestre;
};
Recebidos recebidos(db::Connection& c, qint64 cliente, const QDate& hoje) {
    // Both windows include their first day and `hoje`. For 31/12/2025 the year starts on
    // 31/12/2024 and the half-year on 04/07/2025. Subtracting two dates gives whole days in
    // PostgreSQL, so a payment on the 15th of a bill due on the 5th counts as 10.
    const db::Result r = c.exec(
        QStringLiteral(
            "SELECT count(*), coalesce(sum(valor_recebido), 0), "
            "coalesce(max(data_recebimento - vencimento), 0), "
            "count(*) FILTER (WHERE data_recebimento >= :dSeisMeses), "
            "coalesce(sum(valor_recebido) FILTER (WHERE data_recebimento >= :dSeisMeses), 0), "
            "coalesce(max(data_recebimento - vencimento) FILTER (WHERE data_recebimento >= :dSeisMeses), 0) "
            "FROM receber WHERE codigo_cliente = :CodCli AND data_recebimento BETWEEN :dAno AND :dHoje "
            "AND recebido = :sS"),
        {{QStringLiteral("CodCli"), cliente},
         {QStringLiteral("dAno"), hoje.addDays(-365)},
         {QStringLiteral("dSeisMeses"), hoje.addDays(-180)},
         {QStringLiteral("dHoje"), hoje},
         {QStringLiteral("sS"), QStringLiteral("S")}});
    // Reads count, sum and largest delay from three neighbouring columns: 0 to 2 hold the year, 3
    // to 5 the half-year. The order of the SELECT list must match.
    const auto le = [&](int col) {
        Recebimentos rec;
        rec.vazio = r.integer(0, col).value_or(0) == 0;
        rec.total = r.decimal(0, col + 1).value_or(Decimal());
        rec.maiorAtraso = int(qMax<qint64>(0, r.integer(0, col + 2).value_or(0)));
        return rec;
    };
    return {le(0), le(3)};
}

// A whole amount in its shortest form: 1500, not 1.500,00.
QString inteiro(const Decimal& d) {
    // Ties go to the even neighbour: 1500.50 gives 1500 and 1501.50 gives 1502.
    return d.rounded(0, Rounding::HalfEven).toString();
}

} // namespace

// Upper bounds are inclusive: 30 days is still "A", 31 is "B", 360 is "O" and 361 gives an empty
// grade.
QString NotaAtrasoAnual(int m) {
    if (m <= 30)
        return QStringLiteral("A");
    if (m <= 60)
        return QStringLiteral("B");
    if (m <= 90)
        return QStringLiteral("C");
    if (m <= 180)
        return QStringLiteral("D");
    if (m <= 360)
        return QStringLiteral("O");
    return QString();
}

// Cuts by the prefix's length without checking for it, so the line must have been built with that
// prefix: "Situação : 1500(A)" gives "1500(A)".
QString AnaliseLimiteCliente::situacaoGravada() const {
    return Situacao.mid(kPrefixoSituacao.size());
}

QString AnaliseLimiteCliente::informacaoGravada() const {
    return Informacao.mid(kPrefixoInformacao.size());
}

AnaliseLimiteCliente CalculaLimiteCliente(db::Connection& c, qint64 cliente, const QDate& hoje) {
    AnaliseLimiteCliente a;
    const Recebidos lidos = recebidos(c, cliente, hoje);
    const Recebimentos& ano = lidos.ano;
    if (ano.vazio) {
        a.notaAnual = QStringLiteral("N");
    } else {
        // Half of the year's total is rounded to a whole amount with ties to even, so 1001 gives
        // 500 and 1003 gives 502.
        a.totalAnual = ano.total;
        // total / 12 x 6
        a.limiteAnual = ano.total.divided(Decimal::fromInt(2), 0, Rounding::HalfEven);
        a.notaAnual = NotaAtrasoAnual(ano.maiorAtraso);
    }

    // The half-year lies within the year, so falling back to the year helps only when all payments
    // are older than 180 days. If the year is empty too, the grade is "N" and the limit keeps its
    // default.
    Recebimentos base = lidos.semestre;
    bool segundaTentativa = false;
    if (base.vazio) {
        base = ano;
        segundaTentativa = true;
    }
    if (base.vazio) {
        a.nota = QStringLiteral("N");
    } else {
        const int m = base.maiorAtraso;
        // The better the grade, the larger the multiple of the amount received: 1000 received with
        // a worst delay of 45 days gives "B" and a limit of 2000. Grade "D" gets a fixed 100
        // whatever the total.
        if (m <= 30) {
            a.nota = QStringLiteral("A");
            a.limite = base.total * Decimal::fromInt(3);
        } else if (m <= 60) {
            a.nota = QStringLiteral("B");
            a.limite = base.total * Decimal::fromInt(2);
        } else if (m <= 90) {
            a.nota = QStringLiteral("C");
            a.limite = base.total;
        } else if (m <= 180) {
            a.nota = QStringLiteral("D");
            a.limite = Decimal::fromInt(100);
        } else if (!segundaTentativa || m <= 360) {
            // Half-year payments get "O" however late they were. On the yearly fallback a delay
            // above 360 days, say 400, leaves the grade empty and the limit at its default.
            a.nota = QStringLiteral("O");
            a.limite = a.limiteAnual;
        }
    }

    a.Limite_Compra = QStringLiteral("Limite Compra : ") + formatDecimal(a.limite, 2, Rounding::HalfEven);
    // Only the texts are rounded; `a.limite` keeps its exact value. A "D" reads "Situação : 100(D)
    // ENT".
    a.Situacao = kPrefixoSituacao + inteiro(a.limite) + QStringLiteral("(") + a.nota +
                 (a.nota == QLatin1String("D") ? QStringLiteral(") ENT") : QStringLiteral(")"));
    a.Informacao = kPrefixoInformacao + formatDecimal(a.totalAnual, 2, Rounding::HalfEven) +
                   QStringLiteral(" (") + a.notaAnual + QStringLiteral(") ") + inteiro(a.limiteAnual);
    return a;
}

void GravaLimiteCliente(db::Connection& c, qint64 cliente, const AnaliseLimiteCliente& a, const QDate& hoje) {
    // The limit is stored unrounded beside the texts. A code that matches no customer updates no
    // row.
    c.exec(QStringLiteral("UPDATE clientes SET informacao = :pInf, limite = :pLim, situacao = :pSit, "
                          "data = :pData WHERE codigo = :pCod"),
           {{QStringLiteral("pInf"), a.informacaoGravada()},
            {QStringLiteral("pLim"), QVariant::fromValue(a.limite)},
            {QStringLiteral("pSit"), a.situacaoGravada()},
            {QStringLiteral("pData"), hoje},
            {QStringLiteral("pCod"), cliente}});
}
