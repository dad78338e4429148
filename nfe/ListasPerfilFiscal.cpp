/*
 * Holds the fixed tax situation lists offered for a tax profile and turns a chosen entry into what
 * is stored. Each list is built at its first use and then handed out by reference, so callers
 * share one copy. `DescricaoDaEntrada` and `CodigoDaEntrada` both work on the full entry text,
 * which is why each entry must begin with its code.
 */
#include "nfe/ListasPerfilFiscal.h"

namespace {
// The literals carry accents, so they are decoded as UTF-8; the order given is the order of the
// list.
QStringList lista(std::initializer_list<const char*> entradas) {
    QStringList l;
    for (const char* e : entradas)
        l << QString::fromUtf8(e);
    return l;
}
} // namespace

const QStringList& ListaCstIcms() {
    // A static local is built once, even when threads race for the first call, and lives until the
    // program ends, so the returned reference stays valid. Entries broken over two source lines
    // are one string: the blank before the closing quote separates the words, and a comma there
    // would split the entry in two. Descriptions repeat ("090" and "900" are both "OUTROS", "041"
    // and "400" both "NÃO TRIBUTADA"), so only the code tells such entries apart.
    static const QStringList l = lista({
        "000 - TRIBUTADO INTEGRALMENTE",
        "010 - TRIBUTADO E COM COBRANÇA DE ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA",
        "020 - COM REDUÇÃO DE BASE DE CÁLCULO",
        "030 - ISENTA OU NÃO TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA",
        "040 - ISENTA",
        "041 - NÃO TRIBUTADA",
        "050 - SUSPENSÃO",
        "051 - DIFERIMENTO",
        "060 - ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA",
        "070 - COM REDUÇÃO DE BASE DE CÁLCULO E COM COBRANÇA DE ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA",
        "090 - OUTROS",
        "101 - TRIBUTADA PELO SIMPLES NACIONAL COM PERMISSÃO DE CRÉDITO",
        "102 - TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO",
        "103 - ISENÇÃO DO ICMS NO SIMPLES NACIONAL PARA FAIXA DE RECEITA BRUTA",
        "201 - TRIBUTADA PELO SIMPLES NACIONAL COM PERMISSÃO DE CRÉDITO E COM COBRANÇA DO ICMS POR "
        "SUBSTITUIÇÃO TRIBUTÁRIA",
        "202 - TRIBUTADA PELO SIMPLES NACIONAL SEM PERMISSÃO DE CRÉDITO E COM COBRANÇA DO ICMS POR "
        "SUBSTITUIÇÃO TRIBUTÁRIA",
        "203 - ISENÇÃO DO ICMS PELO SIMPLES NACIONAL PARA A FAIXA DE RECEITA BRUTA E COM COBRANÇA DO ICMS "
        "POR SUBSTITUIÇÃO TRIBUTÁRIA",
        "300 - IMUNE",
        "400 - NÃO TRIBUTADA",
        "500 - ICMS COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA (SUBSTITUÍDO) OU POR ANTECIPAÇÃO",
        "900 - OUTROS",
    });
    return l;
}

const QStringList& ListaCstIpi() {
    // Codes 00 to 05 and 49 are entries, 50 to 55 and 99 are exits. With two-digit codes, a cut of
    // three characters takes the blank too: "50 - SAÍDA TRIBUTADA" gives "50 ", which differs from
    // "50" in a plain comparison.
    static const QStringList l = lista({
        "00 - ENTRADA COM RECUPERAÇÃO DE CRÉDITO",
        "01 - ENTRADA TRIBUTAVEL COM ALÍQUOTA ZERO",
        "02 - ENTRADA ISENTA",
        "03 - ENTRADA NÃO-TRIBUTADA",
        "04 - ENTRADA IMUNE",
        "05 - ENTRADA COM SUSPENSÃO",
        "49 - OUTRAS ENTRADAS",
        "50 - SAÍDA TRIBUTADA",
        "51 - SAÍDA TRIBUTÁVEL",
        "52 - SAÍDA ISENTA",
        "53 - SAÍDA NÃO TRIBUTADA",
        "54 - SAÍDA IMUNE",
        "55 - SAÍDA COM SUSPENSÃO",
        "99 - OUTRAS SAÍDAS",
    });
    return l;
}

const QStringList& ListaCstPisCofins() {
    // These entries are in mixed case, unlike the ICMS and IPI ones, so a description stored in
    // upper case matches its entry here only after the entry goes through `DescricaoDaEntrada` as
    // well.
    static const QStringList l = lista({
        "01 - Operação Tributável com Alíquota Básica",
        "02 - Operação Tributável com Alíquota Diferenciada",
        "03 - Operação Tributável com Alíquota por Unidade de Medida de Produto",
        "04 - Operação Tributável Monofásica - Revenda a Alíquota Zero",
        "05 - Operação Tributável por Substituição Tributária",
        "06 - Operação Tributável a Alíquota Zero",
        "07 - Operação Isenta da Contribuição",
        "08 - Operação sem Incidência da Contribuição",
        "09 - Operação com Suspensão da Contribuição",
        "49 - Outras Operações de Saída",
        "50 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado "
        "Interno",
        "51 - Operação com Direito a Crédito – Vinculada Exclusivamente a Receita Não Tributada no Mercado "
        "Interno",
        "52 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação",
        "53 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
        "Interno",
        "54 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de "
        "Exportação",
        "55 - Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
        "Exportação",
        "56 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
        "Interno, e de Exportação",
        "60 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no "
        "Mercado Interno",
        "61 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no "
        "Mercado Interno",
        "62 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação",
        "63 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no "
        "Mercado Interno",
        "64 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e "
        "de Exportação",
        "65 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado "
        "Interno e de Exportação",
        "66 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no "
        "Mercado Interno, e de Exportação",
        "67 - Crédito Presumido - Outras Operações",
        "70 - Operação de Aquisição sem Direito a Crédito",
        "71 - Operação de Aquisição com Isenção",
        "72 - Operação de Aquisição com Suspensão",
        "73 - Operação de Aquisição a Alíquota Zero",
        "74 - Operação de Aquisição sem Incidência da Contribuição",
        "75 - Operação de Aquisição por Substituição Tributária",
        "98 - Outras Operações de Entrada",
        "99 - Outras Operações",
    });
    return l;
}

const QStringList& ListaCstIssqn() {
    // The code is one digit: a length of 1 turns "1 - Retida" into "1", and a length of 2 would
    // add the blank.
    static const QStringList l = lista({"0 - Normal", "1 - Retida", "2 - Substituta", "3 - Isenta"});
    return l;
}

QString DescricaoDaEntrada(const QString& entrada) {
    // The upper case covers accented letters too: "1 - Retida" becomes "1 - RETIDA" and "Operação"
    // becomes "OPERAÇÃO". The digits don't change, so the code can be cut before or after this
    // step.
    return entrada.toUpper();
}

QString CodigoDaEntrada(const QString& entrada, int tamanho) {
    // The caller must give the length that fits the list, as nothing here looks for the " - ". For
    // "101 - TRIBUTADA..." a length of 3 gives "101". An empty entry gives an empty code, and a
    // length beyond the text returns the whole text.
    return entrada.left(tamanho);
}
