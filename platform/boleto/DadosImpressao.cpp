/*
 * Turns the component's title list into the table that the boleto report prints, one row per title
 * and all values already formatted as text. DadosTitulos works out the beneficiary's address and
 * the logo once, then for each title obtains the barcode, derives the digitable line from it and
 * adds the bank's printed forms. The small helpers drop absent parts together with their
 * separators, so a half-filled address still reads well.
 */
#include "platform/boleto/DadosImpressao.h"

#include "platform/boleto/CodigoBarras.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// An invalid date prints as blank, unlike the zeros of the remittance file.
QString Data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Rounded half to even before formatting, the same way CodigoBarras rounds, so paper and barcode
// agree: 10.125 is 10.12 on one and 1012 centavos in the other.
QString Valor(const Decimal& v) {
    return report::Format::number(S("#,##0.00")).apply(v.rounded(2, Rounding::HalfEven));
}

// With all parts present this gives "Rua A, 10 - Sala 2 - Centro".
QString Endereco(const Sacado& s) {
    QString r = s.Logradouro.trimmed();
    if (!s.Numero.trimmed().isEmpty())
        r += S(", ") + s.Numero.trimmed();
    if (!s.Complemento.trimmed().isEmpty())
        r += S(" - ") + s.Complemento.trimmed();
    if (!s.Bairro.trimmed().isEmpty())
        r += S(" - ") + s.Bairro.trimmed();
    return r;
}

// Only eight digits get the dash, as in "01310-100"; another length is shown as bare digits.
QString Cep(const QString& cep) {
    const QString d = SoDigitos(cep);
    return d.size() == 8 ? d.left(5) + u'-' + d.mid(5) : d;
}

// Gives "01310-100 - São Paulo/SP"; without a postal code the leading dash goes too.
QString Cidade(const QString& cep, const QString& cidade, const QString& uf) {
    QString r = Cep(cep);
    if (!cidade.trimmed().isEmpty())
        r += (r.isEmpty() ? QString() : S(" - ")) + cidade.trimmed();
    if (!uf.trimmed().isEmpty())
        r += S("/") + uf.trimmed();
    return r;
}

// The label follows the count of digits: 11 make a CPF. Without a document the name stands alone.
QString ComDocumento(const QString& nome, const QString& documento) {
    const QString d = DocumentoFormatado(documento);
    if (d.isEmpty())
        return nome.trimmed();
    return nome.trimmed() + S(" - ") + (SoDigitos(documento).size() == 11 ? S("CPF: ") : S("CNPJ: ")) + d;
}

} // namespace

// 11122233344 gives "111.222.333-44" and 11222333000144 gives "11.222.333/0001-44". Any other
// length comes back as typed, only trimmed, so nothing the user entered is lost.
QString DocumentoFormatado(const QString& documento) {
    const QString d = SoDigitos(documento);
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    return documento.trimmed();
}

// Looks for the bank's number as file name, such as "237.png", and the first extension found wins
// in the order listed. An empty folder is refused first, since QDir would search the current one;
// no logo gives an empty path.
QString LogoBanco(const QString& pastaLogos, const Banco& banco) {
    if (pastaLogos.isEmpty())
        return {};
    for (const char* ext : {".png", ".bmp", ".jpg"}) {
        const QString f = QDir(pastaLogos).filePath(banco.Numero() + QLatin1String(ext));
        if (QFileInfo(f).isFile())
            return f;
    }
    return {};
}

// Charges come first in a fixed order and the free messages last; a zero amount, an invalid
// protest date or a blank message adds no line.
QStringList InstrucoesImpressas(const Titulo& t) {
    QStringList l;
    if (!t.ValorDesconto.isZero())
        l << S("Conceder desconto de R$ %1 até %2").arg(Valor(t.ValorDesconto), Data(t.DataDesconto));
    if (!t.ValorAbatimento.isZero())
        l << S("Conceder abatimento de R$ %1 até %2").arg(Valor(t.ValorAbatimento), Data(t.DataAbatimento));
    if (!t.PercentualMulta.isZero())
        l << S("Após o vencimento cobrar multa de %1%").arg(Valor(t.PercentualMulta));
    if (!t.ValorMoraJuros.isZero())
        l << S("Cobrar juros de mora de R$ %1 por dia de atraso a partir de %2")
                 .arg(Valor(t.ValorMoraJuros), Data(t.DataMoraJuros));
    if (t.DataProtesto.isValid())
        l << S("Protestar em %1").arg(Data(t.DataProtesto));
    for (const QString& m : t.Mensagem)
        if (!m.trimmed().isEmpty())
            l << m.trimmed();
    return l;
}

// The column names here and the values in addRow are matched by position, so a new column has to
// go in the same place in both lists. A Failure from any title is not caught and ends the call
// without a table.
std::shared_ptr<report::TableSource> DadosTitulos(const Componente& c, const Banco& banco) {
    auto d = std::make_shared<report::TableSource>(
        QStringList{S("banco"),          S("banco_nome"),     S("logo"),
                    S("linha"),          S("codigo"),         S("local"),
                    S("vencimento"),     S("cedente"),        S("cedente_endereco"),
                    S("agencia_codigo"), S("data_documento"), S("numero_documento"),
                    S("especie_doc"),    S("aceite"),         S("data_processamento"),
                    S("nosso_numero"),   S("carteira"),       S("valor"),
                    S("instrucoes"),     S("sacado"),         S("sacado_endereco"),
                    S("sacado_cidade"),  S("parcela")});
    const QString logo = LogoBanco(c.DirLogo, banco);
    const Cedente& ce = c.Cedente;
    QStringList partes;
    // Empty parts are left out before joining, so no doubled " - " appears.
    for (const QString& p : {ce.Logradouro.trimmed(), ce.Bairro.trimmed(), Cidade(ce.CEP, ce.Cidade, ce.UF)})
        if (!p.isEmpty())
            partes << p;
    const QString cedenteEndereco = partes.join(S(" - "));
    for (const Titulo& t : c.ListadeBoletos) {
        const QString codigo = CodigoBarrasTitulo(banco, ce, t);
        // Reads "2/12" for the second of twelve, and stays empty when the title has no instalment
        // total.
        const QString parcela = t.TotalParcelas > 0
                                    ? QString::number(t.Parcela) + u'/' + QString::number(t.TotalParcelas)
                                    : QString();
        d->addRow({banco.NumeroComDigito(),
                   banco.Nome(),
                   logo,
                   LinhaDigitavel(codigo),
                   codigo,
                   t.LocalPagamento,
                   Data(t.Vencimento),
                   ComDocumento(ce.Nome, ce.CNPJCPF),
                   cedenteEndereco,
                   banco.AgenciaCodigo(ce),
                   Data(t.DataDocumento),
                   t.NumeroDocumento,
                   t.EspecieDoc,
                   t.Aceite ? S("S") : S("N"),
                   Data(t.DataProcessamento.date()),
                   banco.NossoNumeroImpresso(ce, t),
                   t.Carteira,
                   Valor(t.ValorDocumento),
                   InstrucoesImpressas(t).join(u'\n'),
                   ComDocumento(t.Sacado.NomeSacado, t.Sacado.CNPJCPF),
                   Endereco(t.Sacado),
                   Cidade(t.Sacado.CEP, t.Sacado.Cidade, t.Sacado.UF),
                   parcela});
    }
    return d;
}

} // namespace tulvar::boleto
