package com.tarvelo.util;

/** The cross-promotion class's native calls: the catalogue and the installed packages. */
public class MoreManager {
    public native int NativeMoreSet(String storeKey, String imageType, String country, String packageName,
                                    String catalogueUrl, int screen, int disabled);
    public native void NativeInstallPackage(String packageName);
}
