#pragma once

// Registers the shell's own screens with the menu items that open them (RegistroTelas.h):
// "&Calculadora", "C&alendário", "Manipulação de SQL" and "&Troca De Senha".
void RegistraTelasShell();
