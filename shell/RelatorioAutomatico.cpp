/*
 * Looks up and records job runs in RELATORIO_AUTOMATICO, and takes an import path from a drop
 * file. MensalFeito and ExportacaoFeita look for the row that RegistraRelatorio adds, so that call
 * belongs after the work has succeeded. The path LeArquivoComandos returns is unchecked until
 * CaminhoImportavel tests it.
 */
#include "shell/RelatorioAutomatico.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using tulvar::db::Connection;

TMesReferencia MesAnterior(const QDate& hoje) {
    // addMonths clamps the day to the target month's length: 31 March 2024 gives 29 February, so
    // the bounds become 1 and 29 February.
    const QDate d = hoje.addMonths(-1);
    TMesReferencia m;
    m.primeiro = QDate(d.year(), d.month(), 1);
    m.ultimo = QDate(d.year(), d.month(), d.daysInMonth());
    m.mes = d.month();
    m.ano = d.year();
    return m;
}

// Goes by the date of writing and ignores MES_REFERENCIA: a row of 5 March no longer counts on 1
// April.
bool MensalFeito(Connection& c, TRelatorioAutomatico nome, const QDate& hoje) {
    return c.exec(QStringLiteral("select 1 from RELATORIO_AUTOMATICO where NOME = :pNome and "
                                 "DATA_GERACAO between :pInicio and :pFim limit 1"),
                  {{QStringLiteral("pNome"), int(nome)},
                   {QStringLiteral("pInicio"), QDate(hoje.year(), hoje.month(), 1)},
                   {QStringLiteral("pFim"), QDate(hoje.year(), hoje.month(), hoje.daysInMonth())}})
               .rows() > 0;
}

bool ExistemDocumentos(Connection& c, TRelatorioAutomatico nome, int mes, int ano) {
    const tulvar::db::Params p = {{QStringLiteral("Mes"), mes}, {QStringLiteral("Ano"), ano}};
    if (nome == TRelatorioAutomatico::XmlSat)
        return c.exec(QStringLiteral(
                          "select * from vendas1 where np = 'S' and Extract('Month' From emissao ) = "
                          "cast(:Mes as integer) and Extract('Year' From emissao ) = cast(:Ano as integer) "
                          "limit 1"),
                      p)
                   .rows() > 0;
    // Every value other than XmlSat lands here, ExportaDados included.
    return c.exec(QStringLiteral(
                      "select * from nota1 where cstat = cast(100 as integer) and Extract('Month' From "
                      "emissao ) = cast(:Mes as integer) and Extract('Year' From emissao ) = cast(:Ano as "
                      "integer) limit 1"),
                  p)
               .rows() > 0;
}

bool ExportacaoFeita(Connection& c, const QDate& hoje) {
    // The literal '3' is int(ExportaDados) as RegistraRelatorio stores it; renumbering the enum
    // means changing it here too.
    return c.exec(QStringLiteral(
                      "select * from RELATORIO_AUTOMATICO where DATA_GERACAO = :pHoje and nome = '3'"),
                  {{QStringLiteral("pHoje"), hoje}})
               .rows() > 0;
}

void RegistraRelatorio(Connection& c, TRelatorioAutomatico nome, const QDate& hoje, int mes) {
    c.exec(
        QStringLiteral("INSERT INTO RELATORIO_AUTOMATICO (NOME, data_geracao, MES_REFERENCIA, GERADO) VALUES "
                       "(:pNome, :pHoje, :mes, 'S')"),
        {{QStringLiteral("pNome"), int(nome)},
         {QStringLiteral("pHoje"), hoje},
         {QStringLiteral("mes"), mes}});
}

std::optional<QString> LeArquivoComandos(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.exists())
        return std::nullopt;
    // Stays empty when the file holds nothing or cannot be opened; CaminhoImportavel rejects an
    // empty path. Only a missing file gives nullopt.
    QString ultima;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray dados = f.readAll();
        f.close();
        // Other programs write it in UTF-8 or in the Windows code page.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString texto = utf8.decode(dados);
        // A byte E9 (é in Latin-1) before an ASCII letter is invalid UTF-8, so such a file is
        // decoded again from its raw bytes.
        if (utf8.hasError())
            texto = QString::fromLatin1(dados);
        // CRLF goes first: replacing the lone CR before it would double each line end and leave an
        // empty last line.
        texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList linhas = texto.split(QLatin1Char('\n'));
        if (!linhas.isEmpty() && linhas.last().isEmpty() && texto.endsWith(QLatin1Char('\n')))
            linhas.removeLast(); // the line end of the last line opens no new line
        if (!linhas.isEmpty())
            ultima = linhas.last().trimmed();
    }
    f.remove();
    return ultima;
}

bool CaminhoImportavel(const QString& caminho) {
    if (caminho.isEmpty())
        return false;
    const QFileInfo i(caminho);
    // suffix() is the part after the last dot: nota.XML passes, nota.xml.bak does not.
    const QString ext = i.suffix().toLower();
    // The bound of an NF-e file brought in from outside (10 MB).
    return i.exists() && i.isFile() && i.size() <= 10 * 1024 * 1024 &&
           (ext == QLatin1String("xml") || ext == QLatin1String("txt"));
}
