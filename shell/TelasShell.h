#pragma once

// Registers the shell's own screens with the menu items that open them (RegistroTelas.h):
// "&Calculadora", "C&alendário", "Manipulação de SQL", "&Troca De Senha", "Parâmetros Movimentação"
// and "C&onfiguração Aparência Do Sistema".
void RegistraTelasShell();
